#!/usr/bin/env python3
"""Prints the link that opens a scenario folder, and a tape, in the page.

    make-link.py ADDRESS FOLDER [TAPE] [--speed X] [--file NAME]... [--compare TAPE]...
    make-link.py ADDRESS --example NAME [TAPE] [--speed X] [--compare TAPE]...

ADDRESS is where the page is served (http://localhost:8000/). The link
carries FOLDER's input.txt and the files whose names are words of it (the
terrain file among them), each --file NAME as well; with --example it names a
bundled example instead. TAPE is played when the link is opened, at X times
the taped pace (0.25 to 8), compared with each --compare TAPE. The format is the page's guide's (docs/page.md,
"Links"): raw deflate, base64url without padding, each file's CRC-32 after a
full stop, in the address's fragment, which ends with the format's version.
"""
import argparse
import base64
import errno
import os
import re
import sys
import urllib.parse
import zlib

# Firefox opens addresses of at most 1 MiB: the page opens no longer link.
LINK_LIMIT = 1048576
LINK_VERSION = 2
LINK_VERSION_COMPARED = 3  # a link with compared tapes; without them, the second's
NAME_BYTES = 31  # the program reads at most this much of the terrain's name


def data(raw):
    """The bytes as a link carries them: raw deflate, base64url, no padding,
    then a full stop and the CRC-32 of the bytes in 8 hexadecimal digits."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(raw) + packer.flush()
    return "%s.%08x" % (base64.urlsafe_b64encode(packed).decode("ascii").rstrip("="), zlib.crc32(raw))


REASONS = {errno.ENOENT: "arquivo nao encontrado", errno.EACCES: "permissao negada", errno.EISDIR: "e uma pasta"}


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        sys.exit("make-link: nao foi possivel ler %s: %s" % (path, REASONS.get(error.errno, error.strerror)))


def scenario_files(folder, extra):
    """input.txt, then every file of the folder named by a word of it (or
    by its first 31 bytes), then the files asked for."""
    scenario = read(os.path.join(folder, "input.txt"))
    words = set()
    for word in scenario.split():
        words.update((word, word[:NAME_BYTES]))
    names = ["input.txt"]
    for name in sorted(os.listdir(folder)):
        if name != "input.txt" and os.fsencode(name) in words and os.path.isfile(os.path.join(folder, name)):
            names.append(name)
    names += [name for name in extra if name not in names]
    return [(name, read(os.path.join(folder, name))) for name in names]


def main():
    parser = argparse.ArgumentParser(
        prog="make-link.py", add_help=False,
        usage="%(prog)s ENDERECO PASTA [FITA] [--speed X] [--file NOME]... [--compare FITA]...\n"
              "       %(prog)s ENDERECO --example NOME [FITA] [--speed X] [--compare FITA]...",
        description="Imprime o link que abre na pagina uma pasta de cenario, ou um exemplo, e uma fita.")
    parser.add_argument("address", metavar="ENDERECO", help="onde a pagina esta servida, p. ex. http://localhost:8000/")
    parser.add_argument("folder", metavar="PASTA", nargs="?", help="a pasta do cenario (input.txt e o terreno que ele nomeia)")
    parser.add_argument("tape", metavar="FITA", nargs="?", help="uma fita de voo, reproduzida quando o link abre")
    parser.add_argument("--example", metavar="NOME", help="um exemplo da pagina (island, valley) em vez de uma pasta")
    parser.add_argument("--speed", metavar="X", help="a velocidade da fita, de 0.25 a 8")
    parser.add_argument("--file", metavar="NOME", action="append", default=[], help="outro arquivo da pasta a levar")
    parser.add_argument("--compare", metavar="FITA", action="append", default=[],
                        help="outra fita do mesmo cenario, comparada com a FITA")
    parser.add_argument("-h", "--help", action="help", help="mostra esta ajuda")
    options = parser.parse_intermixed_args()
    if options.example and options.folder and not options.tape:
        options.folder, options.tape = None, options.folder
    if not options.example and not options.folder:
        parser.error("falta a PASTA do cenario (ou --example NOME)")
    if options.example and options.folder and options.tape:
        parser.error("uma PASTA ou --example NOME, nao os dois")
    if options.speed is not None:
        if not re.fullmatch(r"[0-9]+(\.[0-9]+)?", options.speed) or not 0.25 <= float(options.speed) <= 8:
            parser.error("--speed: um numero de 0.25 a 8")
    address = options.address.split("#")[0].split("?")[0]
    parameters = []
    if options.folder:
        for name, raw in scenario_files(options.folder, options.file):
            parameters.append("arquivo.%s=%s" % (urllib.parse.quote(name, safe=""), data(raw)))
    else:
        address += "?example=" + urllib.parse.quote(options.example, safe="")
    if options.tape:
        parameters.append("fita=" + data(read(options.tape)))
        if options.speed is not None:
            parameters.append("velocidade=" + options.speed)
    elif options.compare:
        parser.error("--compare: falta a FITA com que comparar")
    for other in options.compare:
        name = os.path.basename(other)
        parameters.append("comparar.%s=%s" % (urllib.parse.quote(name, safe=""), data(read(other))))
    if parameters:
        parameters.append("formato=%d" % (LINK_VERSION_COMPARED if options.compare else LINK_VERSION))
    link = address + ("#" + "&".join(parameters) if parameters else "")
    if len(link) > LINK_LIMIT:
        sys.exit("make-link: o link teria %d caracteres, mais que os %d que os navegadores abrem"
                 % (len(link), LINK_LIMIT))
    print(link)


if __name__ == "__main__":
    main()
