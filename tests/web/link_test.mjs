// Links and the tapes they carry, in headless Chromium, against the desktop
// programs: a desktop tape carried in a link plays to the desktop replay's
// console bytes, at its pace and eight times faster; a tape recorded in the
// page and carried in its own link plays in a fresh page and verifies on the
// desktop; a hostile scenario in a link is echoed and warned about as on the
// desktop; broken and overlong links open nothing and say so; the desktop's
// script makes the links and refuses what it must.
// Usage: [FLIGHTSIM=PROGRAM] node link_test.mjs [PAGE_DIR] (without them,
// build-web/page and build/flightsim, built if they are not there)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';
import { desktop, editorHasRun, folderWith, makeLink, noise, removeWork, root, runNumber, runStarted, upload, work }
  from './scenario_files.mjs';

nodeModules();
const { RIGHT, check, click, key, linkFiles, newPage, pointer, singleStep, testPage, text } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = pageFolder(process.argv[2]);
// The links' tests compare with the desktop programs.
const flightsim = desktopPrograms();

// The ticks a tape holds: every tick and tick-frame pair.
const tapedTicks = (tape) => tape.toString().split('\n').reduce((sum, line) => {
  const run = /^(tique|tique-quadro) ([0-9]+)$/.exec(line);
  return sum + (run ? Number(run[2]) : 0);
}, 0);

// Opens URL in a fresh tab that notes the page's ticks on the tick that
// reports the tape's end (in window.endTicks).
async function startWatching(browser, url) {
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => {
        if (window.endTicks === undefined && /acabou/.test(document.getElementById('warnings').textContent))
          window.endTicks = window.programTicks;
      }).observe(document.getElementById('warnings'), { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(url);
  return page;
}
// A deadline far past what a loaded machine takes (a minute at speed 1), not a timing.
const tapeEnded = (page) => page.waitForFunction(() => window.endTicks !== undefined, { timeout: 300000 });

// The same, once the tape has ended.
async function openWatching(browser, url) {
  const page = await startWatching(browser, url);
  await tapeEnded(page);
  return page;
}

// The desktop's script, without the page: what a link carries, and what it
// refuses.
{
  const folder = folderWith('script', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n', 't.txt': '1 2\n3 4\n',
                                        'notas.txt': 'outra coisa\n', 'voo.fita': 'x' });
  const carried = (...args) => Object.keys(linkFiles(makeLink('http://exemplo/', ...args))).sort().join(' ');
  check(carried(folder) === 'input.txt t.txt', 'make-link.py leva o input.txt e o terreno que ele nomeia: ' + carried(folder));
  check(carried(folder, '--file', 'notas.txt') === 'input.txt notas.txt t.txt', 'e --file um arquivo a mais');
  check(makeLink('http://exemplo/pagina?x=1#y', '--example', 'valley') === 'http://exemplo/pagina?example=valley',
        'e --example o exemplo, no endereco dado sem sua consulta');
  for (const [args, said] of [[[folder, path.join(folder, 'voo.fita'), '--speed', '9'], '--speed: um numero de 0.25 a 8'],
                              [[path.join(folder, 'nada')], 'nada/input.txt: arquivo nao encontrado'],
                              [[], 'falta a PASTA do cenario'],
                              [[folderWith('ruidoso', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nruido.bin\n0\n',
                                                        'ruido.bin': noise(900000) })],
                               'mais que os 1048576 que os navegadores abrem']]) {
    const run = spawnSync('python3', [path.join(root, 'scripts', 'make-link.py'), 'http://exemplo/', ...args], { encoding: 'utf8' });
    check(run.status !== 0 && run.stdout === '' && run.stderr.includes(said), 'make-link.py recusa: ' + said);
  }
}

await testPage(pageDir, 'todos os testes dos links passaram', async (browser, base) => {
  await browser.defaultBrowserContext().overridePermissions(base.slice(0, -1),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  // A desktop tape, carried in a link the desktop script made, at its pace
  // and at speed 8: the console is the desktop replay's, the page's ticks to
  // the tape's end are the taped ticks, then an eighth of them. A link that
  // names no speed plays at 1.
  const islandTape = fs.readFileSync(path.join(root, 'examples', 'island', 'voo.fita'));
  const islandReplay = desktop(flightsim, ['--replay', 'examples/island/voo.fita', '--no-window', 'examples/island'], root).out;
  const taped = tapedTicks(islandTape);
  for (const [speed, named] of [['1', null], ['1', '1'], ['8', '8']]) {
    const link = makeLink(base, '--example', 'island', path.join(root, 'examples', 'island', 'voo.fita'),
                          ...(named ? ['--speed', named] : []));
    if (!named) check(!/velocidade/.test(link), 'um link sem velocidade: ' + link.slice(-40));
    const page = await openWatching(browser, link);
    if (!named) {
      const options = await page.evaluate(() => window.flightsim.pageOptions);
      check(options.join(' ') === '--replay voo.fita --speed 1', 'sem velocidade no link a fita e reproduzida na 1: ' +
            options.join(' '));
    }
    check(await text(page, 'console') === islandReplay,
          'a fita do desktop num link, na velocidade ' + speed + ', imprime o que flightsim --replay --no-window imprime');
    const ratio = (await page.evaluate(() => window.endTicks)) / taped;
    console.log('     velocidade ' + speed + ': ' + (await page.evaluate(() => window.endTicks)) + ' tiques da pagina para ' +
                taped + ' tiques gravados (razao ' + ratio.toFixed(3) + ')');
    if (speed === '1') check(ratio >= 1 && ratio <= 1.01, 'na velocidade 1 a pagina da um tique por tique gravado');
    else check(ratio < 0.25, 'na velocidade 8 a fita acaba em menos de um quarto dos tiques gravados');
    check(await page.$eval('#speed', (control) => control.value) === speed,
          'o controle mostra a velocidade do link: ' + await page.$eval('#speed', (control) => control.value));
    if (speed === '8') {
      // The end as on the desktop: the flight stays; t takes it over, and
      // from then on a key draws a frame.
      check(/^a fita "voo.fita" acabou: /.test(await text(page, 'warnings')), 'o fim da fita e dito como no desktop');
      await page.focus('#canvas');
      await page.keyboard.press('t');
      await key(page, 'a');
      check(await text(page, 'console') === islandReplay, 't assume o voo, que segue ao vivo, sem imprimir nada');
      // Another speed plays the tape again from its start.
      const run = await runNumber(page);
      await page.select('#speed', '4');
      await runStarted(page, run);
      const options = await page.evaluate(() => window.flightsim.pageOptions);
      check(options.join(' ') === '--replay voo.fita --speed 4', 'outra velocidade reproduz a fita de novo: ' + options.join(' '));
      // What is on screen: the example, the tape it plays and its speed.
      await page.click('#send');
      await page.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
      const link = new URL(await page.$eval('#link', (field) => field.value));
      check(link.search === '?example=island' && /^#fita=[A-Za-z0-9_-]+\.[0-9a-f]{8}&velocidade=4&formato=2$/.test(link.hash) &&
            linkFiles(link.href)['voo.fita'].equals(islandTape), 'o link da fita assistida leva o exemplo, a fita e a velocidade');
    }
    await page.close();
  }

  // The speed changed while the tape plays: the same run plays on faster, to
  // the same console, in fewer of the page's ticks than the tape holds.
  {
    const link = makeLink(base, '--example', 'island', path.join(root, 'examples', 'island', 'voo.fita'), '--speed', '1');
    const page = await startWatching(browser, link);
    await page.waitForFunction(() => window.flightsim && window.programTicks > 100, { timeout: 20000 });
    const run = await runNumber(page);
    await page.select('#speed', '8');
    // At speed 1 a tick plays one taped tick: what is left after the change
    // is at least TAPED - CHANGED taped ticks, which speed 8 plays in an eighth.
    const changed = await page.evaluate(() => window.programTicks);
    await tapeEnded(page);
    check(await runNumber(page) === run, 'outra velocidade durante a fita segue a mesma reproducao');
    check(await text(page, 'console') === islandReplay, 'e imprime o que flightsim --replay --no-window imprime');
    const after = (await page.evaluate(() => window.endTicks)) - changed;
    console.log('     velocidade 8 desde o tique ' + changed + ': ' + after + ' tiques da pagina para o resto da fita');
    check(after * 4 < taped - changed, 'e o resto da fita passa em menos de um quarto dos seus tiques');
    check((await page.evaluate(() => window.flightsim.pageOptions)).join(' ') === '--replay voo.fita --speed 8',
          'e o voo na tela diz a nova velocidade');
    await page.close();
  }

  // A tape chosen in "Assistir a uma fita" plays over the scenario on screen
  // as the desktop replays the same file, the page's words naming the file
  // as the user chose it (a file that is no tape: the desktop's words, byte
  // for byte); a name the page's own files have, or one like an option,
  // plays all the same.
  for (const [name, bytes, ending] of [['aula 3.fita', islandTape, /^a fita "aula 3\.fita" acabou: /],
                                       ['cenario', islandTape, /^a fita "[^"]+" acabou: /],
                                       ['--verify', islandTape, /^a fita "[^"]+" acabou: /],
                                       ['minha foto.png', Buffer.from('nada disso\n'), null]]) {
    const page = await startWatching(browser, base);
    await runStarted(page, 0);
    // At speed 8 the whole tape plays in an eighth of its ticks.
    await page.select('#speed', '8');
    await upload(page, '#tape-file', { [name]: bytes });
    let shown;
    if (ending) {
      await tapeEnded(page);
      shown = await text(page, 'console') === islandReplay && ending.test(await text(page, 'warnings'));
    } else {
      const folder = folderWith('assistida', { [name]: bytes });
      const native = desktop(flightsim, ['--replay', name, '--no-window', path.join(root, 'examples', 'island')], folder);
      await page.waitForFunction(() => document.getElementById('warnings').textContent !== '');
      shown = await text(page, 'console') === native.out && await text(page, 'warnings') === native.err;
    }
    check(shown, 'a fita "' + name + '" escolhida para assistir: ' + JSON.stringify((await text(page, 'warnings')).slice(0, 80)));
    await page.close();
  }

  // A flight recorded in the page over a scenario of the user's own, carried
  // in the page's own link: it plays in a fresh page to the same console,
  // and the desktop verifies it.
  const sessionFiles = { 'input.txt': '-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n0 0 100 90 0 0 0\n10 -20 80 90 0 45 0\n-5 5 60 90 30 -20 0\n',
                         'terra.txt': '1 2 3\n4 5 6\n7 8 9\n', 'outro.txt': 'nao faz parte do cenario\n' };
  const recording = await newPage(browser);
  await recording.goto(base);
  await runStarted(recording, 0);
  await upload(recording, '#files', sessionFiles);
  await recording.focus('#canvas');
  await click(recording, RIGHT);
  await pointer(recording, 300, 100);
  for (const name of ['a', 'c', 'b', 'h']) await key(recording, name);
  await singleStep(recording);
  await click(recording, RIGHT);
  await key(recording, 'v');
  await recording.keyboard.press('q');
  await recording.waitForFunction(() => window.flightsim.stopped);
  await recording.click('#send');
  await recording.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
  const ownLink = await recording.evaluate(() => navigator.clipboard.readText());
  check(ownLink === await recording.$eval('#link', (field) => field.value), 'o link copiado e o que o campo mostra');
  const carried = linkFiles(ownLink);
  check(Object.keys(carried).sort().join(' ') === 'input.txt terra.txt voo.fita',
        'o link leva o input.txt, o terreno que ele nomeia e a fita: ' + Object.keys(carried).join(' '));
  // The window's size is told once, at the start, in a flight that never
  // resized it.
  const sizes = carried['voo.fita'].toString().split('\n').filter((line) => line.startsWith('janela '));
  check(sizes.length === 1, 'a fita de um voo sem mudar a janela tem uma linha janela: ' + sizes.join(', '));
  const recordedConsole = await text(recording, 'console');
  await recording.close();
  const replayed = await openWatching(browser, ownLink);
  check(await text(replayed, 'console') === recordedConsole, 'a fita gravada na pagina, pelo seu link, reproduz numa pagina nova');
  await replayed.close();
  const ownFolder = folderWith('gravado', { 'input.txt': carried['input.txt'], 'terra.txt': carried['terra.txt'] });
  fs.writeFileSync(path.join(work, 'voo.fita'), carried['voo.fita']);
  const verdict = desktop(flightsim, ['--replay', path.join(work, 'voo.fita'), '--verify', ownFolder]);
  check(verdict.out === 'reproduz\n', 'e o programa do desktop a confere: ' + JSON.stringify(verdict.out + verdict.err));

  // Names that mean something in a link (&, =, %, #, +) as the terrain's
  // name: the page's own link carries the files under their names, and
  // opened in a fresh page they fly to the same echo, the terrain found.
  {
    const terrainName = 'a&b=c%25d#e+f.txt';
    const files = { 'input.txt': '-50 50\n-50 50\n0 2\n0 2\n' + terrainName + '\n1\n0 0 100 90 0 0 0\n',
                    [terrainName]: '1 2 3\n4 5 6\n7 8 9\n' };
    const making = await newPage(browser);
    await making.goto(base);
    await runStarted(making, 0);
    await upload(making, '#files', files);
    await making.focus('#canvas');
    await making.keyboard.press('q');
    await making.waitForFunction(() => window.flightsim.stopped);
    await making.click('#send');
    await making.waitForFunction(() => /^Link copiado/.test(document.getElementById('notice').textContent));
    const made = await making.$eval('#link', (field) => field.value);
    const madeFiles = linkFiles(made);
    check(Object.keys(files).every((name) => madeFiles[name]?.toString() === files[name]),
          'o link feito pela pagina leva os arquivos com seus nomes: ' + Object.keys(madeFiles).join(' | '));
    const echo = await text(making, 'console');
    await making.close();
    const opened = await newPage(browser);
    await opened.goto(made);
    await runStarted(opened, 0);
    // It carries the flight's tape too, which the fresh page plays.
    check(await text(opened, 'console') === echo && echo.includes('Terreno: ' + terrainName + ' \n') &&
          !/nao foi possivel abrir/.test(await text(opened, 'warnings')),
          'e aberto numa pagina nova voa o mesmo cenario, o terreno achado: ' + JSON.stringify(await text(opened, 'warnings')));
    await opened.close();
  }

  // A hostile scenario of the user's own in a link: the desktop's echo and
  // warnings, names only as text, and the page goes on.
  const hostile = path.join(here, 'hostile_numbers');
  const hostilePage = await newPage(browser);
  await hostilePage.goto(makeLink(base, hostile));
  await runStarted(hostilePage, 0);
  check(await text(hostilePage, 'console') === fs.readFileSync(path.join(hostile, 'expected_stdout.txt'), 'latin1'),
        'um cenario hostil num link e ecoado como no desktop');
  check(await text(hostilePage, 'warnings') === fs.readFileSync(path.join(hostile, 'expected_page_warnings.txt'), 'utf8'),
        'e avisado como no desktop, nas palavras da pagina');
  const drawn = await hostilePage.evaluate(() => window.flightsim.framesDrawn);
  await hostilePage.waitForFunction((drawn) => window.flightsim.framesDrawn > drawn + 10, {}, drawn);
  check(true, 'e a pagina segue');
  // Another link pasted into the address of the open page opens as well.
  const markup = '<b>nome<b>&x=1';
  const markupPage = hostilePage;
  const hostileRun = await runNumber(markupPage);
  await markupPage.goto(makeLink(base, folderWith('marcacao', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\n' + markup + '\n0\n',
                                                                [markup]: '1 2\n3 4\n' })));
  await runStarted(markupPage, hostileRun);
  await editorHasRun(markupPage);
  check((await text(markupPage, 'console')).includes('Arquivo de Entrada do Terreno: ' + markup + ' \n') &&
        await markupPage.$('b') === null && await text(markupPage, 'edit-terrain-name') === markup,
        'um nome com marcacao aparece como texto');
  await markupPage.close();

  // Broken links and an overlong one: a notice, and nothing opened.
  const garbage = Buffer.from('isto nao e deflate').toString('base64url');
  for (const [fragment, what] of [
    ['fita=@@@', 'dados que nao sao base64url'], ['fita=' + garbage, 'dados que nao sao deflate'],
    ['fita=' + zlib.deflateRawSync('x').toString('base64url').slice(0, -1), 'deflate cortado'],
    ['outra=1', 'um parametro desconhecido'], ['velocidade=9', 'velocidade fora de 0.25 a 8'],
    ['arquivo.input.txt=AwA&arquivo.input.txt=AwA', 'um arquivo duas vezes'],
    ['arquivo.%2E%2E%2Fvoo.fita=AwA', 'um nome com pasta'], ['arquivo.%FF=AwA', 'um nome que nao e UTF-8'],
    ['fita=' + zlib.deflateRawSync(Buffer.alloc(40 * 1024 * 1024)).toString('base64url'), 'mais de 32 MiB inflado'],
    ['fita=' + 'A'.repeat(1100000), 'um link longo demais']]) {
    const page = await newPage(browser);
    await page.goto(base + '#' + fragment);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 20000 });
    const said = await text(page, 'notice');
    const expected = what === 'um link longo demais' ? /^Link longo demais: [0-9]+ caracteres, mais que os 1048576 / : /^Link danificado \(.+\): peça o link de novo\. Nada foi aberto\.$/;
    check(expected.test(said) && await page.evaluate(() => !window.flightsim) && await text(page, 'console') === '',
          what + ': ' + said);
    await page.close();
  }
  // A link the page would make too long: a scenario with a file that does
  // not compress.
  const noisy = await newPage(browser);
  await noisy.goto(base);
  await runStarted(noisy, 0);
  await upload(noisy, '#files', { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nruido.bin\n0\n', 'ruido.bin': noise(900000) });
  await noisy.click('#send');
  await noisy.waitForFunction(() => /^O link teria/.test(document.getElementById('notice').textContent));
  check(await noisy.$eval('#link', (field) => field.value) === '', 'a pagina nao faz um link longo demais e diz por que');
  await noisy.close();

  // Both limits at the limit: a link of 1,048,576 characters opens, one of a
  // character more does not; so with files of 32 MiB in all once inflated,
  // and a byte more. The scenario's files, and a file it does not read that
  // makes up the length (noise, its name padded) or the bytes (zeros).
  const data = (bytes) => zlib.deflateRawSync(bytes).toString('base64url');
  const smallScenario = { 'input.txt': Buffer.from('-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n'), 't.txt': Buffer.from('1 2\n3 4\n') };
  const scenarioLink = base + '#arquivo.input.txt=' + data(smallScenario['input.txt']) + '&arquivo.t.txt=' +
                       data(smallScenario['t.txt']);
  const linkOfLength = (length) => {
    const start = scenarioLink + '&arquivo.ruido';
    let low = 0, high = length;  // the noise's bytes: the most that leave room for the name's '=' and more
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (start.length + 1 + data(noise(middle)).length < length) low = middle; else high = middle - 1;
    }
    const noiseData = data(noise(low));
    return start + 'x'.repeat(length - start.length - 1 - noiseData.length) + '=' + noiseData;
  };
  const LINK_LIMIT = 1048576, LINK_BYTES = 32 * 1024 * 1024;
  const zerosFor = (total) => scenarioLink + '&arquivo.zeros=' +
    data(Buffer.alloc(total - smallScenario['input.txt'].length - smallScenario['t.txt'].length));
  const [atLimit, pastLimit] = [linkOfLength(LINK_LIMIT), linkOfLength(LINK_LIMIT + 1)];
  check(atLimit.length === LINK_LIMIT && pastLimit.length === LINK_LIMIT + 1, 'os links feitos aqui tem o tamanho pedido');
  for (const [what, link, refusal] of [
    ['um link de ' + LINK_LIMIT + ' caracteres', atLimit, null],
    ['um link de ' + (LINK_LIMIT + 1) + ' caracteres', pastLimit, 'Link longo demais: ' + (LINK_LIMIT + 1) + ' caracteres'],
    ['arquivos de ' + LINK_BYTES + ' bytes', zerosFor(LINK_BYTES), null],
    ['arquivos de ' + (LINK_BYTES + 1) + ' bytes', zerosFor(LINK_BYTES + 1),
     'Link danificado (os arquivos do link passam de ' + LINK_BYTES + ' bytes)'],
    // Data of a length no base64url encoder writes (4k + 1 characters), a
    // file given twice (once with its name escaped), a speed given twice.
    ['dados de 4k + 1 caracteres', scenarioLink + 'A'.repeat((5 - scenarioLink.split('=').pop().length % 4) % 4),
     'Link danificado (arquivo "t.txt": os dados não são base64url)'],
    ['um arquivo duas vezes', scenarioLink + '&arquivo.t%2Etxt=' + data(smallScenario['t.txt']),
     'Link danificado (o arquivo "t.txt" aparece duas vezes)'],
    ['a velocidade duas vezes', scenarioLink + '&velocidade=2&velocidade=2',
     'Link danificado (o parâmetro velocidade aparece duas vezes)']]) {
    const page = await newPage(browser);
    await page.goto(link);
    if (!refusal) await runStarted(page, 0);
    else await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 20000 });
    const [said, opened] = [await text(page, 'notice'), await page.evaluate(() => !!window.flightsim)];
    check(refusal ? !opened && said.startsWith(refusal) : opened && said === '' &&
                    (await text(page, 'console')).includes(' t.txt \n'),
          what + (refusal ? ' nao abre: ' : ' abre: ') + JSON.stringify(said));
    await page.close();
  }
}, removeWork);
