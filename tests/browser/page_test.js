// The web page in a real browser: Debian's Chromium, driven by puppeteer-core, against the
// native programs' headless runs.
//
//   node page_test.js PAGE_FOLDER PROGRAM_FOLDER
//
// Serves PAGE_FOLDER on a port of its own, starts the browser and stops it, and keeps its files
// in a folder of its own (under TEST_TMPDIR when set) that it removes. Exits 0 when every check
// passed.
'use strict';

const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, open, serve } = require('./browser');

const [pageFolder, programFolder] = process.argv.slice(2).map((p) => path.resolve(p));
const PROGRAMS = ['selsort', 'heapsrt2', 'heapsort', 'heapsrt4', 'heapsrt5', 'sngsort', 'inssort', 'shlsort', 'dstsort',
                  'quiksort'];
const TIME = '10:00:00.00';

const work = fs.mkdtempSync(path.join(process.env.TEST_TMPDIR || os.tmpdir(), 'page_test-'));
const failures = [];
function check(what, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : `\n     ${detail}`}`);
  if (!ok) failures.push(what);
}

// The page's console text: the headless run's bytes with each CR LF and lone CR a line feed.
function asShown(bytes) {
  return bytes.toString('latin1').replace(/\r\n?/g, '\n');
}

// The native headless run, its keys from `keys` (the end of input is Enter at every pause), with
// `more` options; `command` before them for the race.
function nativeRun(program, keys = '', more = [], command = []) {
  const screenshot = path.join(work, `${program}.png`);
  const stdout = execFileSync(path.join(programFolder, command.length ? 'sorttest' : program),
                              [...command, `--time=${TIME}`, '--display=none', `--screenshot=${screenshot}`, ...more],
                              { input: keys, env: { ...process.env, DISPLAY: '' } });
  return { transcript: asShown(stdout), png: fs.readFileSync(screenshot).toString('base64') };
}

// The canvas's pixels beside the native screenshot's, decoded by the same browser; told apart
// by tiles of `tile` pixels (the race's grid), where they differ.
async function samePixels(page, png, tile = { width: 1e9, height: 1e9 }) {
  return page.evaluate(async (data, tile) => {
    const shown = document.getElementById('screen');
    const ours = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const theirs = context.getImageData(0, 0, image.width, image.height).data;
    if (image.width !== shown.width || image.height !== shown.height) return `size ${image.width}x${image.height}`;
    const differ = new Map();
    for (let i = 0; i < ours.length; ++i) {
      if (ours[i] === theirs[i]) continue;
      const pixel = i >> 2;
      const at = `tile ${Math.floor((pixel % image.width) / tile.width)},${Math.floor(pixel / image.width / tile.height)}`;
      differ.set(at, (differ.get(at) || 0) + 1);
    }
    return [...differ].map(([at, count]) => `${at}: ${count} pixel channels differ`).join('; ');
  }, png, tile);
}

const state = (page) => page.evaluate(() => document.body.dataset.state);
const status = (page) => page.$eval('#status', (e) => e.textContent);
const transcript = (page) => page.$eval('#transcript', (e) => e.textContent);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The moment the status line shows while paused: "redraw N at T s".
const position = async (page) => Number((await status(page)).match(/redraw (\d+) at/)[1]);
const canvasPixels = (page) => page.evaluate(() => {
  const shown = document.getElementById('screen');
  return Array.from(shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data).join(',');
});
// Presses `key` `times` times, then lets the page show a frame more.
const pressTimes = async (page, key, times) => {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
};

async function main() {
  const server = await serve(pageFolder);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(work);
  const errors = [];
  try {
    // Each of the ten to its end: the transcript and the last picture of the native run.
    for (const program of PROGRAMS) {
      const native = nativeRun(program);
      const page = await open(browser, base, `program=${program}&time=${TIME}&speed=max&keys=auto&scale=1`, errors);
      await page.waitForFunction((name) => document.title === `${name}: finished`, { timeout: 120000 }, program);
      const shown = await transcript(page);
      check(`${program}: the transcript is the native run's`, shown === native.transcript,
            `${JSON.stringify(shown)} != ${JSON.stringify(native.transcript)}`);
      const problem = await samePixels(page, native.png);
      check(`${program}: the canvas is the native screenshot`, problem === '', problem);
      // Run at once, with no frame of the show's, its status still tells its end.
      const line = await status(page);
      check(`${program}: the status tells the run done`, / {2}done /.test(line) && line.includes('finished'), line);
      await page.close();
    }

    // Typed keys reach the program's keyboard and are echoed where the native run echoes them;
    // the times differ, as the clock runs while a pause waits.
    {
      const keys = 'sort';  // one for each of its four pauses
      const native = nativeRun('heapsort', keys);
      const page = await open(browser, base, `program=heapsort&time=${TIME}&speed=max`, errors);
      for (const key of keys) {
        await page.waitForFunction(() => document.body.dataset.state === 'key', { timeout: 60000 });
        const before = await transcript(page);
        await page.keyboard.type(key);
        // Its echo; at max the next pause may come within the same frame.
        await page.waitForFunction((text) => document.getElementById('transcript').textContent !== text,
                                   { timeout: 60000 }, before);
      }
      await page.waitForFunction(() => document.title === 'heapsort: finished', { timeout: 60000 });
      const digits = (text) => text.replace(/\d/g, '#');
      const shown = await transcript(page);
      check('typed keys are echoed as by the native run', digits(shown) === digits(native.transcript),
            `${JSON.stringify(shown)} != ${JSON.stringify(native.transcript)}`);
      await page.close();
    }

    // Pause, and the speed keys and buttons: paused, the emulated clock stands still, and a
    // step runs one redraw and stops again.
    {
      const page = await open(browser, base, `program=inssort&time=${TIME}&speed=1&keys=auto`, errors);
      await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 60000 });
      await page.keyboard.press('F5');
      await page.waitForFunction(() => document.body.dataset.state === 'paused');
      const speedShown = async () => (await status(page)).match(/\s((?:1\/)?[\d.]+x|max)\s/)[1];
      const speeds = [await speedShown()];
      for (const control of ['F10', 'F10', 'F9', 'F12', '#full', '#slower', '#faster', '#slower']) {
        if (control.startsWith('#')) await page.click(control);
        else await page.keyboard.press(control);
        await sleep(50);
        speeds.push(await speedShown());
      }
      check('F10, F9, F12 and the buttons change the speed', speeds.join(' ') === '1x 2x 4x 2x max 2x 1x 2x 1x',
            speeds.join(' '));

      const clock = async () => (await status(page)).match(/\d+:\d\d:\d\d\.\d\d/)[0];
      const stopped = await clock();
      await sleep(300);
      const later = await clock();
      check('paused, the clock stands still', stopped === later, `${stopped} then ${later}`);
      const redraws = async () => Number((await status(page)).match(/redraws (\d+)/)[1]);
      const before = await redraws();
      await page.keyboard.press('F6');
      await sleep(100);
      const after = await redraws();
      check('a step while paused draws one bar and stays paused', after === before + 1 && (await state(page)) === 'paused',
            `redraws ${before} then ${after}, ${await state(page)}`);
      await page.click('#pause');
      await sleep(300);
      const resumed = await clock();
      check('resumed, the clock runs', resumed !== later && (await state(page)) === 'running', `${later} then ${resumed}`);
      await page.close();
    }

    // The race of three, at max: its grid tile for tile and its standings as the native race's.
    {
      const entrants = ['selsort', 'heapsort', 'quiksort'];
      const native = nativeRun('race', '', [], ['race', ...entrants]);
      const page = await open(browser, base, `race=${entrants.join(',')}&time=${TIME}&speed=max&scale=1`, errors);
      await page.waitForFunction(() => document.title === 'race: finished', { timeout: 120000 });
      const problem = await samePixels(page, native.png, { width: 648, height: 224 });
      check('race: the canvas is the native race screenshot, tile for tile', problem === '', problem);
      const shown = await transcript(page);
      check('race: the standings are the native race\'s', shown === native.transcript,
            `${JSON.stringify(shown)} != ${JSON.stringify(native.transcript)}`);
      const table = await page.$$eval('#standings tr', (rows) => rows.map((row) =>
        Array.from(row.children, (cell) => cell.textContent).join('|')));
      const printed = native.transcript.trimEnd().split('\n').map((line) => line.trim().split(/\s{2,}/).join('|'));
      check('race: the table\'s times and counts are the native ones', table.join('\n') === printed.join('\n'),
            `${table.join(' / ')} != ${printed.join(' / ')}`);
      await page.close();
    }

    // As many entrants as `sorttest race` takes, names repeated; more are refused with its line,
    // and the ten race instead.
    for (const named of [30, 31, 20000]) {
      const names = Array.from({ length: named }, (_, i) => PROGRAMS[i % PROGRAMS.length]);
      const native = spawnSync(path.join(programFolder, 'sorttest'), ['race', ...names, '--display=none', `--time=${TIME}`]);
      const refusal = native.stderr.toString();
      const page = await open(browser, base, `race=${names.join(',')}&time=${TIME}&speed=max`, errors);
      await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout: 60000 });
      const picked = await page.$eval('#program', (picker) => picker.value);
      const shown = await status(page);
      if (named <= 30) {
        check(`race of ${named}: taken natively and on the page`,
              native.status === 0 && refusal === '' && picked === `race:${names.join(',')}` && !shown.includes('race:'),
              `exit ${native.status} ${JSON.stringify(refusal)}; ${picked.slice(0, 40)}; ${shown}`);
      } else {
        const line = refusal.replace(/^sorttest race: /, '').trimEnd();
        check(`race of ${named}: refused natively with one line, and on the page with the same, the ten racing`,
              native.status === 2 && refusal === `sorttest race: ${line}\n` && line.startsWith(`${named} programs named`) &&
              picked === 'race:all' && shown.includes(`(race: ${line})`),
              `exit ${native.status} ${JSON.stringify(refusal)}; ${picked.slice(0, 40)}; ${shown}`);
      }
      await page.close();
    }

    // The speeds that --speed takes and no others, read alike: the page's reading of each beside
    // the native program's, and one of them given in the address.
    {
      const texts = ['.5', '5.', '1.', '1/.25', '1/4', '0.5', 'max', '1024', '1/64', '2/128', '16.000', '1/65', '1025',
                     '.', '1/', '/2', '1/0', '0/0', '0', '+1', '-1', '1e2', 'inf', 'nan', '0x10', ' 1', '1 ', '1..2',
                     '1/2/3', 'MAX', ''];
      const nativeTakes = (text) => spawnSync(path.join(programFolder, 'selsort'), [`--speed=${text}`, '--help']).status === 0;
      const page = await open(browser, base, `program=selsort&time=${TIME}&speed=.5&keys=auto`, errors);
      await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout: 60000 });
      const shown = await status(page);
      check('speed=.5 is taken, as --speed=.5', !shown.includes('not understood') && shown.includes(' 1/2x '), shown);
      const read = await page.evaluate((all) => all.map((text) => parseSpeed(text) !== null), texts);
      const differ = texts.filter((text, i) => read[i] !== nativeTakes(text));
      check('the page takes the speeds --speed takes, and no others', differ.length === 0,
            `read otherwise: ${JSON.stringify(differ)}`);
      await page.close();
    }

    // Seeking while paused: ten redraws back and ten forward, the canvas as the native run's
    // at those moments; moved by the timeline and resumed, the run ends as it would have.
    {
      const program = 'selsort';
      const page = await open(browser, base, `program=${program}&time=${TIME}&speed=16&keys=auto&scale=1`, errors);
      // Well into the sort, which begins after the 638 bars are drawn.
      await page.waitForFunction(() => Number((document.getElementById('status').textContent.match(/redraws (\d+)/) ||
                                               [0, 0])[1]) > 700, { timeout: 60000 });
      await page.keyboard.press('F5');
      await page.waitForFunction(() => document.body.dataset.state === 'paused');
      const at = await position(page);
      const paused = await canvasPixels(page);
      await pressTimes(page, 'ArrowLeft', 10);
      check('Left ten times goes ten redraws back', (await position(page)) === at - 10, await status(page));
      const back = await samePixels(page, nativeRun(program, '', [`--screenshot-at=${at - 10}`]).png);
      check('ten redraws back, the canvas is the native run\'s there', back === '', back);
      await pressTimes(page, 'ArrowRight', 10);
      check('Right ten times comes back to the same redraw and pixels',
            (await position(page)) === at && (await canvasPixels(page)) === paused, await status(page));
      const there = await samePixels(page, nativeRun(program, '', [`--screenshot-at=${at}`]).png);
      check('back where it paused, the canvas is the native run\'s there', there === '', there);

      // The timeline pauses where it is moved to; the run then resumes from there.
      await page.$eval('#timeline', (range) => {
        range.value = String(Math.floor(Number(range.max) / 2));
        range.dispatchEvent(new Event('input'));
      });
      const moved = await position(page);
      check('the timeline moves the moment shown', moved < at, await status(page));
      await page.keyboard.press('F12');
      await page.keyboard.press('F5');
      await page.waitForFunction((name) => document.title === `${name}: finished`, { timeout: 60000 }, program);
      const shown = await transcript(page);
      const native = nativeRun(program);
      check('sought and resumed, the run ends with the unsought transcript', shown === native.transcript,
            `${JSON.stringify(shown)} != ${JSON.stringify(native.transcript)}`);
      await page.close();
    }

    // The status line tells the phase's progress, rising through each phase.
    {
      const page = await open(browser, base, `program=quiksort&time=${TIME}&speed=32&keys=auto`, errors);
      const seen = [];
      while ((await state(page)) !== 'finished') {
        const shown = (await status(page)).match(/^\S+ {2}(\w+) (\d+)%/);
        if (shown) seen.push([shown[1], Number(shown[2])]);
        await sleep(20);
      }
      const falls = seen.filter(([phase, percent], i) => i > 0 && seen[i - 1][0] === phase && seen[i - 1][1] > percent);
      const between = seen.filter(([, percent]) => percent > 0 && percent < 100);
      check('the progress never falls within a phase and is seen part way',
            seen.length > 0 && falls.length === 0 && between.length > 0 && seen.every(([, p]) => p <= 100),
            JSON.stringify(seen));
      await page.close();
    }

    // The hot keys are the native screens' one table, and each does on the page what it does
    // there: F1 shows the native help, which the next key only closes; F4, F5, F8, F9, F10
    // and F12 toggle and step as natively; a function key that is no hot key (F7) goes to the
    // program, answering its pause.
    {
      const page = await open(browser, base, `program=heapsort&time=${TIME}&speed=1`, errors);
      await page.waitForFunction(() => document.body.dataset.state === 'key', { timeout: 60000 });
      const call = (name, ...args) => page.evaluate((n, a) => window.sorttest.module()[`_${n}`](...a), name, args);
      const rows = (await page.evaluate(() => window.sorttest.module().UTF8ToString(window.sorttest.module()._sorttest_hot_keys(0))))
        .split('\n').filter((l) => l).map((line) => line.split('\t'));
      const meanings = rows.map(([number, , button]) => `F${number} ${button}`).join(', ');
      check('the hot keys are the native table\'s', meanings ===
            'F1 help, F4 highlight, F5 pause, F6 step, F8 sound, F9 slower, F10 faster, F11 , F12 full', meanings);
      const press = async (key) => { await page.keyboard.press(key); await sleep(50); };
      await press('F1');
      const help = await page.$eval('#help-lines', (e) => e.textContent);
      const missing = rows.filter(([, keys, , does]) => !help.includes(`${keys.padEnd(8)}${does}\n`));
      check('F1 shows the native help, a line for each hot key', !(await page.$eval('#help', (e) => e.hidden)) &&
            missing.length === 0 && help.startsWith('Hot keys (they never reach the program)'), help);
      await press('x');
      check('the key that closes the help goes no further', (await page.$eval('#help', (e) => e.hidden)) &&
            (await state(page)) === 'key', `${await state(page)}`);
      const toggles = [];
      for (const key of ['F4', 'F4', 'F4', 'F4', 'F5', 'F5', 'F9', 'F10', 'F12', 'F12', 'F8', 'F8']) {
        await press(key);
        toggles.push(`${key}:${await call('sorttest_highlight')},${await state(page)},${await call('sorttest_speed')},` +
                     `${await page.$eval('#sound', (e) => e.getAttribute('aria-pressed'))}`);
      }
      // F4 goes through the highlight's marks: the writes, the comparisons, both, none.
      const expected = ['F4:1,key,1,false', 'F4:2,key,1,false', 'F4:3,key,1,false', 'F4:0,key,1,false',
                        'F5:0,paused,1,false', 'F5:0,key,1,false',
                        'F9:0,key,0.5,false', 'F10:0,key,1,false', 'F12:0,key,Infinity,false', 'F12:0,key,1,false',
                        'F8:0,key,1,true', 'F8:0,key,1,false'];
      check('F4, F5, F9, F10, F12 and F8 act as on the native screens', toggles.join(' ') === expected.join(' '),
            toggles.join(' '));
      await press('F7');
      await page.waitForFunction(() => document.body.dataset.state !== 'key', { timeout: 10000 }).catch(() => {});
      check('F7, no hot key, goes to the program and answers its pause', (await state(page)) !== 'key', await state(page));
      await page.close();
    }

    // The race's clock says finished at the end of its longest lane, selsort's 16.73 s, as the
    // native race's does, however far the last frame at max ran past it.
    for (const speed of ['max', '64']) {
      const page = await open(browser, base, `race=selsort,quiksort&time=${TIME}&speed=${speed}`, errors);
      await page.waitForFunction(() => document.title === 'race: finished', { timeout: 60000 });
      const line = await status(page);
      check(`race at ${speed}: the clock finishes at the longest lane's end`, line.endsWith('finished  16.73 s'), line);
      await page.close();
    }

    // The marks at a known moment, pixel by pixel: the pause after the drawing answered and the
    // run paused at once, at a sixty-fourth of the pace, inside the sort's first scan; the
    // drawing's marks faded, F6 runs to the sort's first redraw.
    // Then, with the comparisons marked, only the columns of the pair last compared are in the
    // comparisons' blue, and with the writes marked only the column redrawn is in the writes'
    // red; neither shows the other's colour. The pair and the redraw are the native trace's.
    {
      const trace = path.join(work, 'marks.trace');
      execFileSync(path.join(programFolder, 'selsort'),
                   [`--time=${TIME}`, '--display=none', `--trace=${trace}`, '--trace-compares'], { input: '' });
      const lines = fs.readFileSync(trace, 'latin1').split('\n');
      const firstCompare = lines.findIndex((line) => line.startsWith('compare '));
      const redrawAt = lines.findIndex((line, i) => i > firstCompare && /^\d+ /.test(line));
      const pair = lines.slice(firstCompare, redrawAt).filter((line) => line.startsWith('compare ')).pop()
        .split(' ').slice(1).map(Number);
      const redrawn = Number(lines[redrawAt].split(' ')[0]);
      // Each column's pixels told apart: blue where blue outweighs red, red where red outweighs blue.
      const markedColumns = (page) => page.evaluate(() => {
        const shown = document.getElementById('screen');
        const data = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
        const blue = new Set(), red = new Set();
        for (let i = 0; i < data.length; i += 4) {
          const x = (i >> 2) % shown.width;
          if (data[i + 2] > data[i] + 40) blue.add(x);
          else if (data[i] > data[i + 2] + 40) red.add(x);
        }
        return { blue: [...blue].sort((a, b) => a - b), red: [...red].sort((a, b) => a - b) };
      });
      // Only lit pixels are marked, and the first drawing leaves columns 0 and 1 dark.
      const compared = [...new Set(pair)].filter((column) => column >= 2).sort((a, b) => a - b);
      for (const [marks, wanted] of [['compares', { blue: compared, red: [] }],
                                      ['writes', { blue: [], red: [redrawn] }]]) {
        const page = await open(browser, base, `program=selsort&time=${TIME}&speed=8&highlight=${marks}&scale=1`, errors);
        await page.waitForFunction(() => document.body.dataset.state === 'key', { timeout: 60000 });
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.body.dataset.state === 'key' &&
                                         /redraws 638/.test(document.getElementById('status').textContent),
                                   { timeout: 60000 });
        await pressTimes(page, 'F9', 9);
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => /comparisons [1-9]/.test(document.getElementById('status').textContent));
        await page.keyboard.press('F5');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        // The drawing's marks fade once the picture stands still.
        const faded = async () => { const seen = await markedColumns(page); return !seen.blue.length && !seen.red.length; };
        for (let waited = 0; waited < 200 && !(await faded()); ++waited) await sleep(50);
        await pressTimes(page, 'F6', 1);
        let seen = await markedColumns(page);
        for (let waited = 0; waited < 100 && !seen.blue.length && !seen.red.length; ++waited) {
          await sleep(20);
          seen = await markedColumns(page);
        }
        check(`highlight=${marks}: at the sort's first redraw, only the columns marked are in their colour`,
              JSON.stringify(seen) === JSON.stringify(wanted), `${JSON.stringify(seen)} != ${JSON.stringify(wanted)}`);
        await page.close();
      }
    }

    // The sound, off at first and turned on by a gesture, as browsers want: the run's samples
    // are queued for Web Audio, sounding, at max as at the PC's pace; F8 turns it off again and
    // nothing more is queued.
    const sound = (page) => page.evaluate(() => ({
      samples: Number(document.body.dataset.soundSamples || 0),
      loudest: Number(document.body.dataset.soundLoudest || 0),
      pressed: document.getElementById('sound').getAttribute('aria-pressed'),
      playing: document.body.dataset.soundState === 'running',
    }));
    const frames = (page, count) => page.evaluate((n) => new Promise((resolve) => {
      const next = () => (--n > 0 ? requestAnimationFrame(next) : resolve());
      requestAnimationFrame(next);
    }), count);
    const soundCases = [
      { what: 'at max, turned on with the button and the run started again', query: 'program=selsort&speed=max',
        turnOn: async (page) => { await page.click('#sound'); await page.click('#restart'); } },
      { what: "at the PC's pace, turned on with F8 while it runs", query: 'program=inssort&speed=1',
        turnOn: (page) => page.keyboard.press('F8') },
    ];
    for (const { what, query, turnOn } of soundCases) {
      const page = await open(browser, base, `${query}&time=${TIME}&keys=auto`, errors);
      await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout: 60000 });
      await frames(page, 5);
      const off = await sound(page);
      check(`${what}: off at first, no sound is queued`, off.samples === 0 && off.pressed === 'false', JSON.stringify(off));
      await turnOn(page);
      await page.waitForFunction(() => Number(document.body.dataset.soundLoudest || 0) > 0, { timeout: 60000 })
        .catch(() => {});
      const on = await sound(page);
      check(`${what}: its sound is queued`, on.samples > 0 && on.loudest > 0 && on.pressed === 'true' && on.playing, JSON.stringify(on));
      await page.keyboard.press('F8');
      const stopped = await sound(page);
      await frames(page, 10);
      const later = await sound(page);
      check(`${what}: turned off with F8, no more is queued`,
            stopped.pressed === 'false' && later.samples === stopped.samples, `${JSON.stringify(stopped)} then ${JSON.stringify(later)}`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  check('no error reached the browser console', errors.length === 0, errors.join('\n     '));
}

main()
  .catch((error) => {
    console.error(error);
    failures.push('the test could not run');
  })
  .finally(() => {
    fs.rmSync(work, { recursive: true, force: true });
    console.log(failures.length ? `${failures.length} check(s) failed` : 'all checks passed');
    process.exitCode = failures.length ? 1 : 0;
  });
