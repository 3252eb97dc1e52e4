// The page around the emulation: the URL's settings, the picker and the controls, the keys,
// and one frame of the run per animation frame of the browser's.
'use strict';

const STATE = ['running', 'paused', 'key', 'finished'];
const PHOSPHORS = [
  { name: 'White', rgb: [0xff, 0xff, 0xff] },
  { name: 'Green', rgb: [0x33, 0xff, 0x66] },
  { name: 'Amber', rgb: [0xff, 0xb0, 0x00] },
];
const WIDTH = 640;
const HEIGHT = 200;
const ODD_BANK = 8192;
const BYTES_PER_ROW = 80;
const ENTER = 13;

// HH:MM:SS.hh (hours 0 to 23, one or two digits) as microseconds since midnight, as --time.
function parseTime(text) {
  const m = /^(\d{1,2}):([0-5]\d):([0-5]\d)\.(\d\d)$/.exec(text);
  if (!m || Number(m[1]) > 23) return null;
  return (((Number(m[1]) * 60 + Number(m[2])) * 60 + Number(m[3])) * 100 + Number(m[4])) * 10000;
}

// N, a fraction N/M, or max, from 1/64 to 1024, as --speed.
function parseSpeed(text) {
  if (text === 'max') return Infinity;
  const m = /^(\d+(?:\.\d+)?)(?:\/(\d+(?:\.\d+)?))?$/.exec(text);
  if (!m) return null;
  const speed = Number(m[1]) / (m[2] === undefined ? 1 : Number(m[2]));
  return speed >= 1 / 64 && speed <= 1024 ? speed : null;
}

function nowMicros() {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1e6 + d.getMilliseconds() * 1000;
}

// The console's bytes as text: each CR LF and each lone CR a line feed.
function consoleText(bytes) {
  return bytes.replace(/\r\n?/g, '\n');
}

async function main() {
  const params = new URLSearchParams(location.search);
  const problems = [];
  const wanted = (name, parse, fallback) => {
    if (!params.has(name)) return fallback;
    const value = parse(params.get(name));
    if (value === null) problems.push(`${name}=${params.get(name)} is not understood`);
    return value === null ? fallback : value;
  };
  const startTime = wanted('time', parseTime, null);
  const speed = wanted('speed', parseSpeed, 1);
  const automaticKeys = params.get('keys') === 'auto';
  if (params.get('scale') === '1') document.body.classList.add('scale1');

  const pc = await createSorttest({ printErr: (text) => console.warn(text) });
  const text = (pointer) => pc.UTF8ToString(pointer);
  const programs = [];
  for (let i = 0; i < pc._sorttest_program_count(); ++i)
    programs.push({ name: text(pc._sorttest_program_name(i)), algorithm: text(pc._sorttest_program_algorithm(i)) });

  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const picker = $('program');
  const status = $('status');
  const transcript = $('transcript');
  const context = screen.getContext('2d', { alpha: false });
  const audio = createPageAudio(pc);
  const image = context.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);

  for (const [i, program] of programs.entries()) {
    const option = document.createElement('option');
    option.value = i;
    option.textContent = `${program.name}: ${program.algorithm}`;
    picker.append(option);
  }
  let chosen = programs.findIndex((p) => p.name === params.get('program'));
  if (params.has('program') && chosen < 0) problems.push(`program=${params.get('program')} is not one of the ten`);
  if (chosen < 0) chosen = 0;
  picker.value = chosen;

  let phosphor = 0;
  let running = null;  // the program's name while a run is on the page
  let shownLength = -1;
  let lastState = '';
  let startedAt = 0;
  let finishedAt = 0;

  function draw() {
    const video = pc.HEAPU8.subarray(pc._sorttest_picture(), pc._sorttest_picture() + 2 * ODD_BANK);
    const [r, g, b] = PHOSPHORS[phosphor].rgb;
    // ImageData is RGBA in memory: on a little-endian host the word reads ABGR.
    const lit = (0xff << 24 | b << 16 | g << 8 | r) >>> 0;
    const dark = 0xff000000 >>> 0;
    for (let y = 0; y < HEIGHT; ++y) {
      const row = (y & 1) * ODD_BANK + (y >> 1) * BYTES_PER_ROW;
      for (let x = 0; x < WIDTH; ++x)
        pixels[y * WIDTH + x] = (video[row + (x >> 3)] & (0x80 >> (x & 7))) ? lit : dark;
    }
    context.putImageData(image, 0, 0);
  }

  function show(state) {
    draw();
    const line = text(pc._sorttest_status());
    status.textContent = problems.length ? `${line}   (${problems.join('; ')})` : line;
    const bytes = text(pc._sorttest_transcript());
    if (bytes.length !== shownLength) {
      shownLength = bytes.length;
      transcript.textContent = consoleText(bytes);
      transcript.scrollTop = transcript.scrollHeight;
    }
    if (state !== lastState) {
      lastState = state;
      document.body.dataset.state = state;
      // How long the run took in the browser, for the benchmark.
      if (state === 'finished') document.body.dataset.runMs = (finishedAt - startedAt).toFixed(1);
      $('pause').setAttribute('aria-pressed', String(state === 'paused'));
      document.title = state === 'finished' ? `${running}: finished` : `${running}: sorttest`;
    }
  }

  // One frame of the run per frame of the browser's, for as long as the page is open; a run
  // that has finished stands still, and its status still shows the controls.
  function advance() {
    pc._sorttest_frame();
    audio.frame();
    const state = STATE[pc._sorttest_state()];
    if (state === 'finished' && lastState !== 'finished') finishedAt = performance.now();
    show(state);
  }
  function frame() {
    advance();
    requestAnimationFrame(frame);
  }

  function start() {
    running = programs[chosen].name;
    shownLength = -1;
    lastState = '';
    startedAt = performance.now();
    pc._sorttest_start(chosen, startTime === null ? nowMicros() : startTime, speed, automaticKeys ? 1 : 0);
    audio.started();
    // The first frame at once, not at the next animation frame: a short run at max is done in it.
    advance();
  }

  const hotKeys = {
    F9: () => pc._sorttest_hot_key(9),
    F10: () => pc._sorttest_hot_key(10),
    F12: () => pc._sorttest_hot_key(12),
    F5: () => pc._sorttest_hot_key(5),
    F6: () => pc._sorttest_hot_key(6),
    F7: () => {
      phosphor = (phosphor + 1) % PHOSPHORS.length;
      $('colour').firstChild.textContent = `${PHOSPHORS[phosphor].name} `;
      if (lastState === 'finished') draw();
    },
    F8: () => {
      audio.toggle();
      $('sound').setAttribute('aria-pressed', String(audio.on));
    },
    F1: () => {
      const help = $('help');
      help.hidden = !help.hidden;
      $('help-button').setAttribute('aria-expanded', String(!help.hidden));
    },
  };
  const buttons = { slower: 'F9', faster: 'F10', full: 'F12', pause: 'F5', step: 'F6', colour: 'F7', sound: 'F8', 'help-button': 'F1' };
  for (const [id, key] of Object.entries(buttons)) $(id).addEventListener('click', hotKeys[key]);
  $('restart').addEventListener('click', () => {
    chosen = Number(picker.value);
    start();
    screen.focus();
  });
  picker.addEventListener('change', () => {
    chosen = Number(picker.value);
    start();
  });
  $('png').addEventListener('click', () => {
    screen.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `${running}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  });

  // The PC's keyboard: the keys with a character, typed while the screen has the focus (or
  // nothing does); the hot keys anywhere on the page.
  // TAB stays the page's, to move the focus.
  const CODES = { Enter: ENTER, Backspace: 8, Escape: 27 };
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (hotKeys[event.key]) {
      event.preventDefault();
      hotKeys[event.key]();
      return;
    }
    if (document.activeElement !== screen && document.activeElement !== document.body) return;
    const code = event.key.length === 1 ? event.key.charCodeAt(0) : CODES[event.key];
    if (code === undefined || code > 255) return;
    event.preventDefault();
    pc._sorttest_key(code);
  });

  // The picker tells each program's time on the original PC, found by running it on a machine
  // of its own, a little at a time while the browser has nothing else to do.
  let measured = 0;
  function measure(idle) {
    if (measured === programs.length) return;
    pc._sorttest_measure(measured, Math.min(4, idle.timeRemaining()));
    const seconds = pc._sorttest_measured();
    if (seconds >= 0) {
      const { name, algorithm } = programs[measured];
      picker.options[measured].textContent = `${name}: ${algorithm}, ${seconds.toFixed(2)} s on the original PC`;
      ++measured;
    }
    requestIdleCallback(measure);
  }

  start();
  screen.focus();
  requestAnimationFrame(frame);
  requestIdleCallback(measure);
}

main().catch((error) => {
  document.getElementById('status').textContent = `The page could not start: ${error}`;
  console.error(error);
});
