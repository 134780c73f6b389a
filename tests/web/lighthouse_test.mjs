// Lighthouse's audit of the page on its mobile profile (a slow phone: 1.6
// Mbps, 150 ms round trip, the CPU slowed 4 times, simulated), served as
// docs/page.md says: by scripts/serve-page.py, compressed, and by Python's
// plain http.server. Prints every category's score and the timings; checks
// accessibility 100, best practices and SEO at least 95, and that no script
// blocks the first render. The performance figures are printed, not checked:
// they are timings of this machine.
//   node lighthouse_test.mjs PAGE_DIR
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { default: lighthouse } = await import('lighthouse');
const { check, failures, finish, launch } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const pageDir = pageFolder(process.argv[2]);

// Starts COMMAND, a server that prints its address (its port after a colon);
// resolves to [child, address].
function startServer(command, args, addressPattern) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    const listen = (chunk) => {
      said += chunk;
      const found = addressPattern.exec(said);
      if (found) resolve([child, 'http://127.0.0.1:' + found[1] + '/']);
    };
    child.stdout.on('data', listen);
    child.stderr.on('data', listen);
    child.on('exit', (status) => reject(new Error(command + ' acabou (status ' + status + '): ' + said)));
  });
}

const servers = [
  ['scripts/serve-page.py (comprimido)', 'python3', [path.join(root, 'scripts', 'serve-page.py'), pageDir, '0'],
   /localhost:(\d+)\//],
  ['python3 -m http.server', 'python3', ['-u', '-m', 'http.server', '-b', '127.0.0.1', '-d', pageDir, '0'],
   /port (\d+)/],
];
const seconds = (audit) => (audit.numericValue / 1000).toFixed(2) + ' s';
const browser = await launch(['--remote-debugging-port=0']);
const children = [];
try {
  const port = Number(new URL(browser.wsEndpoint()).port);
  for (const [name, command, args, pattern] of servers) {
    const [child, url] = await startServer(command, args, pattern);
    children.push(child);
    const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' });
    const { categories, audits, runtimeError } = result.lhr;
    check(!runtimeError, name + ': o Lighthouse auditou a pagina' + (runtimeError ? ': ' + runtimeError.message : ''));
    const score = (id) => Math.round((categories[id]?.score ?? 0) * 100);
    console.log('     ' + name + ': desempenho ' + score('performance') + ', acessibilidade ' + score('accessibility') +
                ', boas praticas ' + score('best-practices') + ', SEO ' + score('seo'));
    console.log('     primeira pintura ' + seconds(audits['first-contentful-paint']) + ', maior pintura ' +
                seconds(audits['largest-contentful-paint']) + ', interativa ' + seconds(audits.interactive) +
                ', bloqueio total ' + audits['total-blocking-time'].numericValue.toFixed(0) + ' ms, ' +
                'bytes da carga ' + audits['total-byte-weight'].numericValue);
    const failed = (id) => Object.values(audits).filter((audit) => categories[id].auditRefs.some((ref) => ref.id === audit.id &&
      ref.weight > 0) && audit.score !== null && audit.score < 1).map((audit) => audit.id);
    check(score('accessibility') === 100, name + ': acessibilidade 100; falham: ' + failed('accessibility').join(', '));
    check(score('best-practices') >= 95, name + ': boas praticas >= 95; falham: ' + failed('best-practices').join(', '));
    check(score('seo') >= 95, name + ': SEO >= 95; falham: ' + failed('seo').join(', '));
    const blocking = (audits['render-blocking-resources'].details?.items ?? []).map((item) => item.url)
      .filter((url) => url.endsWith('.js'));
    check(blocking.length === 0, name + ': nenhum script bloqueia a primeira pintura: ' + blocking.join(', '));
  }
} catch (error) {
  failures.push('o teste parou: ' + error.message);
  console.log('FALHA ' + error.stack);
} finally {
  await browser.close();
  for (const child of children) child.kill();
}
finish('todos os testes do Lighthouse passaram');
