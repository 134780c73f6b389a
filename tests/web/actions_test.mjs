// What the page's actions leave on screen, in headless Chromium: links
// opened at the edges of what they may hold, a new choice or a Back that
// starts clean, a tape checked or watched again under its own name, the
// console's bytes and the flight's clock as a person reads them.
// Usage: node actions_test.mjs [PAGE_DIR] (build-web/page, built if it is not there)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { nodeModules, pageFolder } from './needs.mjs';

nodeModules();
const { check, finish, launch, newPage, openOwn, runAfter, serve, text } = await import('./harness.mjs');

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = pageFolder(process.argv[2]);
const island = path.join(here, '..', '..', 'examples', 'island');
const islandTape = fs.readFileSync(path.join(island, 'voo.fita'));
const work = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'flightsim-actions-'));

// A file's DATA.CHECK as a link carries it: raw deflate in base64url, then
// the CRC-32 of the bytes in 8 hexadecimal digits.
const data = (bytes) => zlib.deflateRawSync(bytes).toString('base64url');
const sum = (bytes) => zlib.crc32(bytes).toString(16).padStart(8, '0');
const carried = (bytes) => data(bytes) + '.' + sum(bytes);
const input = Buffer.from('-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n'), terrain = Buffer.from('1 2\n3 4\n');
const scenario = 'arquivo.input.txt=' + carried(input) + '&arquivo.t.txt=' + carried(terrain);

const server = await serve(pageDir);
const base = 'http://127.0.0.1:' + server.address().port + '/';
const browser = await launch();

// A page opened at URL, once its run has started or it has said why it
// opened nothing.
async function opened(url) {
  const page = await newPage(browser);
  await page.goto(url);
  await page.waitForFunction(() => window.flightsim ||
                             /^(Link|Este link)/.test(document.getElementById('notice').textContent), { timeout: 20000 });
  return page;
}

try {
  // Links at the edges of what they may hold: a row opens (its console
  // then holds SEEN) or is refused with the notice's start.
  const damaged = (said) => 'Link danificado (' + said + ')';
  const LINKS = [
    ['a velocidade 0.25, a menor', '?example=island#fita=' + carried(islandTape) + '&velocidade=0.25&formato=2', null],
    ['a velocidade 3, fora da lista', '?example=island#fita=' + carried(islandTape) + '&velocidade=3&formato=2', null],
    ['o nome ..', '#arquivo.%2E%2E=' + carried(terrain) + '&formato=2',
     damaged('".." não é o nome de um arquivo de uma pasta')],
    ['o formato duas vezes', '#' + scenario + '&formato=2&formato=2',
     damaged('o parâmetro formato não está no fim, ou não é um número')],
    ['uma soma que nao confere', '#arquivo.input.txt=' + data(input) + '.' + sum(terrain) + '&arquivo.t.txt=' +
     carried(terrain) + '&formato=2', damaged('arquivo "input.txt": a soma de conferência não confere')],
    ['um ponto a mais nos dados', '#' + scenario + '.00000000&formato=2', damaged('arquivo "t.txt": falta a soma de conferência')],
    ['o exemplo constructor', '?example=constructor', 'Exemplo desconhecido: "constructor"; aberto o exemplo island.'],
  ];
  for (const [what, address, refusal] of LINKS) {
    const expectedOpen = refusal === null || refusal.startsWith('Exemplo');
    const page = await opened(base + address);
    const [said, flies] = [await text(page, 'notice'), await page.evaluate(() => Boolean(window.flightsim))];
    check((refusal === null ? said === '' : said.startsWith(refusal)) && flies === expectedOpen,
          what + (expectedOpen ? ' abre' : ' nao abre') + ': ' + JSON.stringify(said));
    const speed = /velocidade=([0-9.]+)/.exec(address);
    if (speed) {
      const shown = await page.$eval('#speed', (control) => [control.value, control.selectedOptions[0]?.textContent]);
      check(shown[0] === speed[1] && shown[1] === speed[1], 'e a escolha da velocidade mostra ' + speed[1] + ': ' + shown);
    }
    await page.close();
  }

  const page = await newPage(browser);
  await page.goto(base);
  await runAfter(page, 0);
  // The flight's clock beside the picture: minutes, then two digits of seconds.
  await page.waitForFunction(() => /gravando o voo: /.test(document.getElementById('status').textContent), { timeout: 20000 })
    .catch(() => {});
  const status = await text(page, 'status');
  check(/^(Voando|Pausado) — gravando o voo: [0-9]+:[0-5][0-9]$/.test(status), 'o relogio do voo: ' + JSON.stringify(status));
  // The picture keeps the right button: no menu of the browser over it.
  const menuPrevented = await page.$eval('#canvas', (canvas) =>
    !canvas.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
  check(menuPrevented, 'o botao direito sobre a imagem nao abre o menu do navegador');

  // Each start clean: the warnings and the notice of the files before are
  // gone when an example is chosen, and when Back opens the page before.
  const notInput = { 'notas.txt': '1 2\n3 4\n' };
  for (const [what, action] of [['um exemplo escolhido', () => page.select('#example', 'valley')],
                                ['Voltar', () => page.goBack()]]) {
    await openOwn(page, notInput);
    const left = [await text(page, 'notice'), await text(page, 'warnings')];
    const run = await page.evaluate(() => window.flightsim.pageRun);
    await action();
    await page.waitForFunction((run) => window.flightsim.pageRun > run && window.flightsim.framesDrawn >= 2, {}, run);
    const shown = [await text(page, 'notice'), await text(page, 'warnings')];
    check(left.every((said) => said !== '') && shown.every((said) => said === ''),
          what + ' apaga o aviso e os avisos do programa de antes: ' + JSON.stringify([left, shown]));
  }

  // A tape checked twice: the verdict of the last check alone.
  await page.select('#example', 'island');
  await page.waitForFunction(() => /Xocmin = -400/.test(document.getElementById('console').textContent));
  const tapeFile = path.join(work, 'aula.fita');
  fs.writeFileSync(tapeFile, islandTape);
  for (const time of ['uma vez', 'de novo']) {
    // The verdict's lines come together, in one task: once the panel holds
    // a line, the next task sees them all.
    await page.$eval('#verdict', (element) => {
      window.verdictCame = new Promise((resolve) => {
        const seen = new MutationObserver(() => {
          if (element.textContent === '') return;
          seen.disconnect();
          setTimeout(resolve, 0);
        });
        seen.observe(element, { childList: true });
      });
    });
    await (await page.$('#tape')).uploadFile(tapeFile);
    const verdict = await page.evaluate(() => window.verdictCame.then(() => document.getElementById('verdict').textContent));
    check(verdict === 'reproduz\n', 'a fita conferida ' + time + ': ' + JSON.stringify(verdict));
  }

  // A tape watched, then watched again with "Assistir", keeps its name:
  // "Baixar a fita" gives it as the user's file.
  const session = await browser.target().createCDPSession();
  const downloads = fs.mkdtempSync(path.join(work, 'baixados-'));
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  let run = await page.evaluate(() => window.flightsim.pageRun);
  await (await page.$('#tape-file')).uploadFile(tapeFile);
  await page.waitForFunction((run) => window.flightsim.pageRun > run, { timeout: 20000 }, run);
  run = await page.evaluate(() => window.flightsim.pageRun);
  await page.click('#watch');
  await page.waitForFunction((run) => window.flightsim.pageRun > run, { timeout: 20000 }, run);
  const downloaded = new Promise((resolve) => {
    let name = '';
    session.on('Browser.downloadWillBegin', (event) => { name = event.suggestedFilename; });
    session.on('Browser.downloadProgress', (event) => { if (event.state === 'completed') resolve(name); });
  });
  await page.click('#download');
  const name = await downloaded;
  check(name === 'aula.fita' && fs.readFileSync(path.join(downloads, name)).equals(islandTape),
        'a fita assistida de novo baixa com o seu nome, inteira: ' + name);

  // Files opened for what they hold: an input.txt by its shape (ten words
  // at the least, with no aircraft), a terrain by the name input.txt gives
  // it, not the first of two others; the same files chosen again fly again.
  const scenarioText = '-10 10\n-10 10\n0 2\n0 2\nt.txt\n0\n';
  const OPENED = [
    ['um cenario sem naves de outro nome', { 'cenario.txt': scenarioText, 't.txt': '1 2\n3 4\n' },
     'Aberto: cenario.txt como o input.txt do cenário; t.txt como o terreno t.txt.'],
    ['dois arquivos, nenhum o terreno', { 'input.txt': scenarioText, 'a.txt': '1 2\n3 4\n', 'b.txt': '5 6\n7 8\n' },
     'Aberto: input.txt como o input.txt do cenário; a.txt como um arquivo do cenário; b.txt como um arquivo do cenário.'],
  ];
  for (const [what, files, said] of OPENED) {
    const folder = fs.mkdtempSync(path.join(work, 'abertos-'));
    const paths = Object.entries(files).map(([file, content]) => {
      fs.writeFileSync(path.join(folder, file), content);
      return path.join(folder, file);
    });
    for (const time of ['', ' de novo']) {
      const before = await page.evaluate(() => window.flightsim.pageRun);
      await (await page.$('#files')).uploadFile(...paths);
      const flew = await page.waitForFunction((before) => window.flightsim.pageRun > before, { timeout: 20000 }, before)
        .then(() => true, () => false);
      const notice = await text(page, 'notice');
      check(flew && notice === said, what + time + ': ' + (flew ? 'voa' : 'nao voa') + '; ' + JSON.stringify(notice));
    }
  }

  // "Enviar" after input.txt was typed sends the text typed (typed once the
  // editor has the run's files).
  await page.waitForFunction(() => document.getElementById('findings').dataset.pending === '0', { timeout: 20000 });
  const typed = '-20 20\n-20 20\n0 2\n0 2\nt.txt\n0\n';
  await page.$eval('#edit-input', (area) => { area.focus(); area.select(); });
  await page.keyboard.type(typed);
  await page.$eval('#link', (field) => { field.value = ''; });
  await page.click('#send');
  await page.waitForFunction(() => document.getElementById('link').value !== '', { timeout: 20000 });
  const link = new URL(await page.$eval('#link', (field) => field.value));
  const sentInput = link.hash.slice(1).split('&').find((parameter) => parameter.startsWith('arquivo.input.txt='));
  const sent = sentInput && zlib.inflateRawSync(Buffer.from(sentInput.split('=')[1].split('.')[0], 'base64url')).toString();
  check(sent === typed, 'Enviar manda o input.txt digitado: ' + JSON.stringify(sent));

  // A link of more than 2,000 characters goes with the warning that mail and
  // chat may cut it, and the button for the files; one of 2,000 goes
  // without. The link's length is set by the name of the one scenario file
  // it carries (letters, which the link keeps as they are): measured once
  // with a short name, then lengthened to each length of the table.
  const CHAT_LIMIT_ROWS = [[1999, false], [2000, false], [2001, true]];
  let seed = 12345;
  const letters = Array.from({ length: 1000 }, () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return String.fromCharCode(97 + (seed >> 16) % 26);
  }).join('');
  const sendNamed = async (name) => {
    const folder = fs.mkdtempSync(path.join(work, 'longo-'));
    fs.writeFileSync(path.join(folder, name), letters);
    const before = await page.evaluate(() => window.flightsim.pageRun);
    await (await page.$('#files')).uploadFile(path.join(folder, name));
    await page.waitForFunction((before) => window.flightsim.pageRun > before, { timeout: 20000 }, before);
    // A flight's tape grows as it flies: the link carries one that does not,
    // a tape watched over the file.
    const flown = await page.evaluate(() => window.flightsim.pageRun);
    await (await page.$('#tape-file')).uploadFile(tapeFile);
    await page.waitForFunction((flown) => window.flightsim.pageRun > flown, { timeout: 20000 }, flown);
    await page.$eval('#notice', (notice) => { notice.textContent = ''; });
    await page.click('#send');
    await page.waitForFunction(() => /^(Link copiado|O navegador não deixou copiar)/.test(
      document.getElementById('notice').textContent), { timeout: 20000 });
    return {
      length: (await page.$eval('#link', (field) => field.value)).length,
      notice: await text(page, 'notice'),
      files: await page.$eval('#send-files', (button) => !button.hidden),
    };
  };
  const measured = (await sendNamed('n.txt')).length;
  check(measured < CHAT_LIMIT_ROWS[0][0], 'o link do nome curto e mais curto que a tabela: ' + measured);
  for (const [length, warned] of measured < CHAT_LIMIT_ROWS[0][0] ? CHAT_LIMIT_ROWS : []) {
    const sent = await sendNamed('n' + 'x'.repeat(length - measured) + '.txt');
    const saysCut = /Passa de 2\.000 caracteres: e-mail e chat podem cortá-lo; se não abrir, mande os arquivos\.$/
      .test(sent.notice);
    check(sent.length === length && saysCut === warned && sent.files === warned,
          'um link de ' + sent.length + ' caracteres (pedidos ' + length + ') ' +
          (warned ? 'vai com o aviso e o botao dos arquivos' : 'vai sem aviso nem botao') + ': ' +
          JSON.stringify(sent.notice) + (sent.files ? ', com o botao' : ', sem o botao'));
  }

  // The console's bytes: a sequence too long for its character (an overlong
  // form) is a U+FFFD for each of its bytes, as any invalid byte.
  await openOwn(page, { 'input.txt': Buffer.concat([Buffer.from('-10 10\n-10 10\n0 2\n0 2\na'),
                                                      Buffer.from([0xe0, 0x80, 0xaf]), Buffer.from('b\n0\n')]) });
  const echoed = /Arquivo de Entrada do Terreno: (.*) \n/.exec(await text(page, 'console'))?.[1];
  check(echoed === 'a\uFFFD\uFFFD\uFFFDb', 'uma forma longa demais no eco: um U+FFFD por byte: ' + JSON.stringify(echoed));

  // A line's bytes as the console shows them, at a line's end too: each byte
  // of no well-formed sequence one U+FFFD, the character after it whole.
  // The program's own lines never end with a file's bytes (the echo puts a
  // space after the terrain's name), so the console's decoding is given the
  // lines itself.
  const LINE_BYTES = [
    ['e agudo no fim depois de 0xff', '61 ff c3 a9', 'a\uFFFD\u00E9'],
    ['euro no fim depois de 0xff', 'ff e2 82 ac', '\uFFFD\u20AC'],
    ['quatro bytes no fim depois de 0xff', 'ff f0 9f 98 80', '\uFFFD\u{1F600}'],
    ['sequencia cortada no fim', '78 e2 82', 'x\uFFFD\uFFFD'],
    ['um byte de inicio sozinho no fim', 'ff c3', '\uFFFD\uFFFD'],
    ['meio de um par substituto, depois e agudo no fim', 'ed a0 80 c3 a9', '\uFFFD\uFFFD\uFFFD\u00E9'],
    ['acima de U+10FFFF, depois o circunflexo no fim', 'f4 90 80 80 c3 b4', '\uFFFD\uFFFD\uFFFD\uFFFD\u00F4'],
    ['uma linha bem formada de tres bytes', 'e2 82 ac', '\u20AC'],
  ];
  const decoded = await page.evaluate(async (rows) => {
    const { terminalText } = await import('./console_text.js');
    return rows.map(([, hex]) => terminalText(new Uint8Array(hex.split(' ').map((byte) => parseInt(byte, 16)))));
  }, LINE_BYTES);
  LINE_BYTES.forEach(([what, , expected], k) =>
    check(decoded[k] === expected, 'o console: ' + what + ': ' + JSON.stringify(decoded[k]) + ' (esperado ' +
          JSON.stringify(expected) + ')'));
  await page.close();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
finish('todos os testes das acoes passaram');
