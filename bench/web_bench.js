// The web page's size and speed in Debian's Chromium, beside the native in-process runs.
//
//   node bench/web_bench.js PAGE_FOLDER NATIVE_BENCH_FOLDER
//
// PAGE_FOLDER is the wasm preset's build/wasm/web, NATIVE_BENCH_FOLDER the native build's bench
// folder: its program_runs_bench's bare runs are the native in-process runs as a repeated
// benchmark measures them, and its program_single_runs measures native runs as this measures
// the page's (first, again and back to back), for a comparison of like with like. Prints what
// the page loads, each program's runs at speed=max in the browser beside the native runs, and
// the frames the page shows a second while watching.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, open, serve } = require('../tests/browser/browser');

const [pageFolder, nativeFolder] = process.argv.slice(2).map((p) => path.resolve(p));
const LOADS = 5;  // fresh loads of the page, or native processes: the best first run of these
const AGAIN_RUNS = 8;  // runs a while apart, the best of these
const AGAIN_APART_MS = 250;
const STRETCHES = 10;  // stretches of runs back to back, the best mean of these
const STRETCH_MS = 300;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web_bench-'));

// Each program's bare run, the best of the benchmark's repetitions, in ms.
function nativeLoop() {
  const out = path.join(work, 'native.json');
  execFileSync(path.join(nativeFolder, 'program_runs_bench'), ['--benchmark_filter=/bare$', '--benchmark_repetitions=15',
                                                             `--benchmark_out=${out}`, '--benchmark_out_format=json'],
               { stdio: 'ignore' });
  const times = {};
  for (const b of JSON.parse(fs.readFileSync(out)).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const name = b.name.split('/')[0];
    times[name] = Math.min(times[name] ?? Infinity, b.real_time / (b.time_unit === 'us' ? 1000 : 1));
  }
  return times;
}

// A program's native runs measured as the page's are: the best first run of LOADS processes,
// and the last process's runs again and back to back.
function nativeSingle(program) {
  let first = Infinity;
  let last = {};
  for (let load = 0; load < LOADS; ++load) {
    last = {};
    const lines = execFileSync(path.join(nativeFolder, 'program_single_runs'), [program], { encoding: 'utf8' });
    for (const line of lines.trim().split('\n')) {
      const at = line.lastIndexOf(' ');
      last[line.slice(0, at)] = Number(line.slice(at + 1));
    }
    first = Math.min(first, last.first);
  }
  return { first, again: last.again, backToBack: last['back to back'] };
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

  const loop = nativeLoop();
  const server = await serve(pageFolder, { isolated: true });
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(work);
  const errors = [];
  try {
    // The first run is the page's first after its load and its warm-up (each program run at
    // once, twice over, so that the browser has compiled their hot code well). "again" is the best of AGAIN_RUNS
    // runs with the Run button, each AGAIN_APART_MS after the one before, as a person would
    // start them; "back to back" the mean of runs started one after the other for STRETCH_MS,
    // the best of STRETCHES, as a repeated benchmark measures them. The native runs are
    // measured alike. "start" is the time the page takes to set its first run up before it.
    const rows = [];
    let warmUp = Infinity;
    const times = (page) => page.evaluate(() => ['warmUpMs', 'measureMs', 'runMs'].map((key) =>
      Number(document.body.dataset[key])));
    for (const program of Object.keys(loop)) {
      let first = [Infinity, Infinity, Infinity];
      for (let load = 0; load < LOADS; ++load) {
        const page = await open(browser, base, `program=${program}&time=10:00:00.00&speed=max&keys=auto`, errors);
        await page.waitForFunction(() => document.body.dataset.runMs !== undefined, { timeout: 120000 });
        const shown = await times(page);
        warmUp = Math.min(warmUp, shown[0]);
        if (shown[2] < first[2]) first = shown;
        if (load < LOADS - 1) {
          await page.close();
          continue;
        }
        let again = Infinity;
        for (let run = 0; run < AGAIN_RUNS; ++run) {
          await new Promise((resolve) => setTimeout(resolve, AGAIN_APART_MS));
          again = Math.min(again, await page.evaluate(() => {
            document.getElementById('restart').click();
            return Number(document.body.dataset.runMs);
          }));
        }
        const backToBack = await page.evaluate((stretches, stretch) => {
          let best = Infinity;
          for (let s = 0; s < stretches; ++s) {
            let total = 0;
            let runs = 0;
            for (; total < stretch || runs === 0; ++runs) {
              document.getElementById('restart').click();
              total += Number(document.body.dataset.runMs);
            }
            best = Math.min(best, total / runs);
          }
          return best;
        }, STRETCHES, STRETCH_MS);
        await page.close();
        rows.push({ program, start: first[1], page: { first: first[2], again, backToBack }, native: nativeSingle(program) });
      }
    }
    console.log(`warm-up at load (all ten, the best load): ${warmUp.toFixed(2)} ms\n`);
    console.log('                      native in-process ms                page in Chromium ms           page / native');
    console.log('program    start ms   loop   first  again  back to back   first  again  back to back   first  again  ' +
                'back to back  back to back / loop');
    const ms = (value, width) => value.toFixed(2).padStart(width);
    const ratio = (value, of, width) => (value / of).toFixed(1).padStart(width);
    for (const { program, start, page, native } of rows) {
      console.log(`${program.padEnd(10)} ${ms(start, 8)} ${ms(loop[program], 6)}  ${ms(native.first, 6)} ` +
                  `${ms(native.again, 6)}  ${ms(native.backToBack, 12)}  ${ms(page.first, 6)} ${ms(page.again, 6)}  ` +
                  `${ms(page.backToBack, 12)}  ${ratio(page.first, native.first, 6)} ` +
                  `${ratio(page.again, native.again, 6)}  ${ratio(page.backToBack, native.backToBack, 12)}  ` +
                  `${ratio(page.backToBack, loop[program], 19)}`);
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
