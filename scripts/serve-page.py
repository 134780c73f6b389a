#!/usr/bin/env python3
"""Serves the page's folder on localhost, each file sent compressed where the
build left a NAME.gz beside it and the browser accepts gzip (the plain
`python3 -m http.server -d FOLDER` serves the same page uncompressed).

    scripts/serve-page.py [FOLDER] [PORT]   (build-web/page, 8000; 0 a free one)

Prints the page's address once it listens.
"""
import functools
import http.server
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript'}

    def send_head(self):
        path = self.translate_path(self.path)
        if self.path.split('?')[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        compressed = path + '.gz'
        if 'gzip' not in self.headers.get('Accept-Encoding', '') or not os.path.isfile(compressed):
            return super().send_head()
        file = open(compressed, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(os.fstat(file.fileno()).st_size))
        self.end_headers()
        return file


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build-web', 'page')
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'a pagina em http://localhost:{server.server_address[1]}/ (Ctrl-C para)', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
