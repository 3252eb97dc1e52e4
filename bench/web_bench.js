// The web page's size and speed in Debian's Chromium, beside the native in-process runs.
//
//   node bench/web_bench.js PAGE_FOLDER PROGRAM_RUNS_BENCH
//
// PAGE_FOLDER is the wasm preset's build/wasm/web, PROGRAM_RUNS_BENCH the native build's
// bench/program_runs_bench (its bare runs are the baseline). Prints what the page loads, each
// program's run at speed=max in the browser beside the native run, and the frames the page
// shows a second while watching.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, open, serve } = require('../tests/browser/browser');

const [pageFolder, nativeBench] = process.argv.slice(2).map((p) => path.resolve(p));
const RUNS = 5;  // the best of these, in the browser
const BACK_TO_BACK = 20;  // runs one after the other, as the native benchmark repeats them
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web_bench-'));

function nativeMilliseconds() {
  const out = path.join(work, 'native.json');
  execFileSync(nativeBench, ['--benchmark_filter=/bare$', '--benchmark_repetitions=15', `--benchmark_out=${out}`,
                             '--benchmark_out_format=json'], { stdio: 'ignore' });
  // The best of the repetitions, as the native benchmark reports its runs.
  const times = {};
  for (const b of JSON.parse(fs.readFileSync(out)).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const name = b.name.split('/')[0];
    times[name] = Math.min(times[name] ?? Infinity, b.real_time / (b.time_unit === 'us' ? 1000 : 1));
  }
  return times;
}

// The frames the page shows a second while a run is watched from its start (for two seconds,
// or to its end when sooner), and the longest gap between two.
async function frameRate(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const stamps = [];
    const tick = (now) => {
      stamps.push(now);
      // Two frames at least: a run at max may be over within the first.
      if (stamps.length < 2 || (now - stamps[0] < 2000 && document.body.dataset.state !== 'finished')) {
        requestAnimationFrame(tick);
        return;
      }
      let longest = 0;
      for (let i = 1; i < stamps.length; ++i) longest = Math.max(longest, stamps[i] - stamps[i - 1]);
      resolve({ frames: stamps.length - 1, fps: (stamps.length - 1) / ((now - stamps[0]) / 1000), longest });
    };
    requestAnimationFrame((now) => {
      document.getElementById('restart').click();
      tick(now);
    });
  }));
}

async function main() {
  const files = fs.readdirSync(pageFolder).map((name) => [name, fs.statSync(path.join(pageFolder, name)).size]);
  const total = files.reduce((sum, [, size]) => sum + size, 0);
  console.log('What the page loads:');
  for (const [name, size] of files) console.log(`  ${name.padEnd(16)} ${String(size).padStart(8)} bytes`);
  console.log(`  ${'total'.padEnd(16)} ${String(total).padStart(8)} bytes (${(total / 1e6).toFixed(2)} MB)\n`);

  const native = nativeMilliseconds();
  const server = await serve(pageFolder, { isolated: true });
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(work);
  const errors = [];
  try {
    // The first run is the page's first after its load and its warm-up (one run of each program
    // at once, so that the browser has found their hot code). "again" is the best of RUNS runs
    // with the Run button, each after a while of the page's own frames, as a person would start
    // them; "back to back" the best of BACK_TO_BACK runs started one after the other in one go,
    // as the native benchmark repeats its runs. "start" is the time the page takes to set a run up
    // before it (for a run that is not at once, it measures the phases' work for the progress).
    console.log('program    native ms  warm-up ms  start ms  first ms  again ms  back to back ms  ' +
                'first/native  again/native  back to back/native');
    const times = (page) => page.evaluate(() => ['warmUpMs', 'measureMs', 'runMs'].map((key) =>
      Number(document.body.dataset[key])));
    const runAgain = (page) => page.evaluate(() => {
      delete document.body.dataset.runMs;
      document.getElementById('restart').click();
    });
    for (const program of Object.keys(native)) {
      // The first run of a page, the best of RUNS pages: the machine's load varies.
      let first = [Infinity, Infinity, Infinity];
      for (let load = 0; load < RUNS; ++load) {
        const page = await open(browser, base, `program=${program}&time=10:00:00.00&speed=max&keys=auto`, errors);
        await page.waitForFunction(() => document.body.dataset.runMs !== undefined, { timeout: 120000 });
        const shown = await times(page);
        if (shown[2] < first[2]) first = shown;
        if (load < RUNS - 1) {
          await page.close();
          continue;
        }
        let again = Infinity;
        for (let run = 0; run < RUNS; ++run) {
          await runAgain(page);
          await page.waitForFunction(() => document.body.dataset.runMs !== undefined, { timeout: 120000 });
          again = Math.min(again, (await times(page))[2]);
        }
        const backToBack = await page.evaluate((runs) => {
          let best = Infinity;
          for (let run = 0; run < runs; ++run) {
            delete document.body.dataset.runMs;
            document.getElementById('restart').click();
            best = Math.min(best, Number(document.body.dataset.runMs));
          }
          return best;
        }, BACK_TO_BACK);
        await page.close();
        const ms = (value, width) => value.toFixed(2).padStart(width);
        const ratio = (value, width) => (value / native[program]).toFixed(1).padStart(width);
        console.log(`${program.padEnd(10)} ${ms(native[program], 9)}  ${ms(first[0], 10)}  ${ms(first[1], 8)}  ` +
                    `${ms(first[2], 8)}  ${ms(again, 8)}  ${ms(backToBack, 15)}  ${ratio(first[2], 12)}  ` +
                    `${ratio(again, 12)}  ${ratio(backToBack, 19)}`);
      }
    }
    console.log('\nwatched                  frames  frames/s  longest gap ms');
    for (const [shown, query] of [['inssort', 'program=inssort'], ['race of ten', 'race=all']]) {
      for (const speed of ['1', '64', 'max']) {
        const page = await open(browser, base, `${query}&speed=${speed}&keys=auto`, errors);
        await page.waitForFunction(() => document.body.dataset.state !== undefined);
        const { frames, fps, longest } = await frameRate(page);
        console.log(`${shown.padEnd(12)} speed=${speed.padEnd(4)} ${String(frames).padStart(7)}  ` +
                    `${fps.toFixed(1).padStart(8)}  ${longest.toFixed(1).padStart(14)}`);
        await page.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (errors.length) console.log(`\nconsole errors:\n${errors.join('\n')}`);
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
