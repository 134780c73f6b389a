// The scenario's editor against the desktop checker, in headless Chromium:
// for files opened and for text typed, its findings are the lines of
// flightsim --check, a finding moves the cursor to its place, the terrain
// shown is the file the program reads, and "Voar" flies the edited files.
// Usage: [FLIGHTSIM=PROGRAM] node editor_findings_test.mjs [PAGE_DIR]
// (without them, build-web/page and build/flightsim, built if they are not
// there)
import { desktopPrograms, nodeModules, pageFolder } from './needs.mjs';
import { checksDone, desktop, editorHasRun, findings, folderWith, removeWork, runNumber, runStarted, upload }
  from './scenario_files.mjs';

nodeModules();
const { check, newPage, testPage, text } = await import('./harness.mjs');

const pageDir = pageFolder(process.argv[2]);
const flightsim = desktopPrograms();

await testPage(pageDir, 'todos os testes dos achados no editor passaram', async (browser, base) => {
  // The editor's findings are the desktop checker's lines, for files opened
  // and for text typed; a finding moves the cursor to its place.
  const goodBounds = '-10 10\n-10 10\n0 2\n0 2\nt.txt\n';
  const brokenScenarios = [
    { 'input.txt': '-400 500\n-400 abc\n0 100\n0 100\nterreno.txt\n2\n50 -220 75 90 0 0 0.25\n', 'terreno.txt': '1 2\n3 4\n' },
    { 'input.txt': '-400 100.5\n-400 500\n0 2\n0 2\nt.txt\n1\n1 2 3 90 0 0 4\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': goodBounds + '22\n1 2 3 90 0 0 4\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': goodBounds + '2\nnan inf -inf 90 0 0 1e40\n0 0 50 nan 0 0 1e-50\n', 't.txt': '1 2\n3 4\n' },
    { 'input.txt': '-10 10\n-10 10\n10 13\n-5 -2\nt.txt\n1\n1 2 3 90 0 0 4 5\n', 't.txt': '1 2 3\n4 x 6\n' },
    { 'input.txt': '-10 10\n-10 10\n0 150\n0 103\nt.txt\n1\n1 2 3 90 0 0 4\n', 't.txt': '1 2 3\n4\n' },
    { 'input.txt': Buffer.from('\x7fELF\x02\x01\x00\x00 \xff\xfe 3 \x80\x81', 'latin1') },
    { 'input.txt': '-10 10\n-10 10\n0 2\n0 2\nnao-existe.txt\n1\n1 2 3 90 0 0 4\n' }];
  const editor = await newPage(browser);
  await editor.goto(base);
  await runStarted(editor, 0);
  for (const [index, files] of brokenScenarios.entries()) {
    const folder = folderWith('quebrado' + index, files);
    const expected = desktop(flightsim, ['--check', folder]).out;
    const before = await checksDone(editor);
    await upload(editor, '#files', files);
    const listed = await findings(editor, before);
    check(listed.join('\n') + '\n' === expected, 'o editor lista o que flightsim --check diz: ' + expected.split('\n')[0]);
    // The terrain shown is the file the program reads: the name its echo
    // prints (the desktop program without a display prints the echo, then stops).
    const echoed = /\nArquivo de Entrada do Terreno: (.*) \n/.exec(desktop(flightsim, [folder], folder, { DISPLAY: '' }).out)[1];
    if (/^[ -~]+$/.test(echoed))
      check(await text(editor, 'edit-terrain-name') === echoed, 'o editor mostra o terreno que o programa le: ' + echoed);
    // A finding in the terrain file puts the cursor in the terrain's text.
    if (expected.includes('\nt.txt:2:3: ')) {
      const buttons = await editor.$$('#findings li button');
      for (const button of buttons)
        if ((await button.evaluate((element) => element.textContent)).startsWith('t.txt:2:3: ')) await button.click();
      const place = await editor.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart]);
      check(place[0] === 'edit-terrain' && place[1] === '1 2 3\n'.length + 2, 'a constatacao no terreno leva o cursor a linha 2, coluna 3 dele: ' + place);
    }
  }
  // Typed: the word in place of Yocmax, then a click on its finding.
  const typed = '-400 500\n-400 abc\n0 2\n0 2\nt.txt\n0\n';
  await upload(editor, '#files', { 'input.txt': goodBounds + '0\n', 't.txt': '1 2\n3 4\n' });
  await editorHasRun(editor);
  await editor.$eval('#edit-input', (area) => { area.value = ''; });
  const before = await checksDone(editor);
  await editor.type('#edit-input', typed);
  const afterTyping = await findings(editor, before);
  const typedExpected = desktop(flightsim, ['--check', folderWith('digitado', { 'input.txt': typed, 't.txt': '1 2\n3 4\n' })]).out;
  check(afterTyping.join('\n') + '\n' === typedExpected, 'ao digitar, o editor lista o que flightsim --check diz: ' + afterTyping[0]);
  await editor.click('#findings li button');
  const cursor = await editor.evaluate(() => {
    const area = document.activeElement;
    return [area.id, area.selectionStart];
  });
  check(cursor[0] === 'edit-input' && cursor[1] === '-400 500\n'.length + 5, 'a constatacao leva o cursor a linha 2, coluna 6: ' + cursor);
  // "Voar" flies the edited files.
  const run = await runNumber(editor);
  await editor.click('#fly');
  await runStarted(editor, run);
  check((await text(editor, 'console')).includes(' Yocmin = -400 Yocmax = 0 \n'), 'Voar voa o cenario editado');
  // Another terrain name typed in input.txt: the terrain's editor follows
  // it, empty for a file the scenario lacks, its text again when named back.
  await editorHasRun(editor);
  const named = async (name) => {
    await editor.$eval('#edit-input', (area) => { area.focus(); area.select(); });
    await editor.keyboard.type(goodBounds.replace('t.txt', name) + '0\n');
    return [await text(editor, 'edit-terrain-name'), await editor.$eval('#edit-terrain', (area) => area.value)];
  };
  for (const [name, terrainText] of [['outro.txt', ''], ['t.txt', '1 2\n3 4\n']]) {
    const [shownName, shownText] = await named(name);
    check(shownName === name && shownText === terrainText, 'o editor do terreno segue o nome digitado no input.txt: ' +
          JSON.stringify([shownName, shownText]));
  }

  await editor.close();
}, removeWork);
