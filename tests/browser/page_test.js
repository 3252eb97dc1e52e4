// The web page in a real browser: Debian's Chromium, driven by puppeteer-core, against the
// native programs' headless runs.
//
//   node page_test.js PAGE_FOLDER PROGRAM_FOLDER
//
// Serves PAGE_FOLDER on a port of its own, starts the browser and stops it, and keeps its files
// in a folder of its own (under TEST_TMPDIR when set) that it removes. Exits 0 when every check
// passed.
'use strict';

const { execFileSync } = require('child_process');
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

// The native headless run, its keys from `keys` (the end of input is Enter at every pause).
function nativeRun(program, keys = '') {
  const screenshot = path.join(work, `${program}.png`);
  const stdout = execFileSync(path.join(programFolder, program), [`--time=${TIME}`, '--display=none',
                              `--screenshot=${screenshot}`], { input: keys, env: { ...process.env, DISPLAY: '' } });
  return { transcript: asShown(stdout), png: fs.readFileSync(screenshot).toString('base64') };
}

// The canvas's pixels beside the native screenshot's, decoded by the same browser.
async function samePixels(page, png) {
  return page.evaluate(async (data) => {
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
    let differ = 0;
    for (let i = 0; i < ours.length; ++i) if (ours[i] !== theirs[i]) ++differ;
    return differ === 0 ? '' : `${differ / 4} pixel channels differ`;
  }, png);
}

const state = (page) => page.evaluate(() => document.body.dataset.state);
const status = (page) => page.$eval('#status', (e) => e.textContent);
const transcript = (page) => page.$eval('#transcript', (e) => e.textContent);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
