// The page around the emulation: the URL's settings, the picker and the controls, the keys,
// and one frame of the run per animation frame of the browser's.
'use strict';

const STATE = ['running', 'paused', 'key', 'finished'];
const PHOSPHORS = ['White', 'Green', 'Amber'];  // as --colour, in its order
// The speeds F9 and F10 step through, as --speed takes them.
const LADDER = [1 / 64, 1 / 32, 1 / 16, 1 / 8, 1 / 4, 1 / 2, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, Infinity];
const ENTER = 13;
const RACE = 'race:';  // the picker's value for a race: RACE and its programs' names, or all

// HH:MM:SS.hh (hours 0 to 23, one or two digits) as microseconds since midnight, as --time.
function parseTime(text) {
  const m = /^(\d{1,2}):([0-5]\d):([0-5]\d)\.(\d\d)$/.exec(text);
  if (!m || Number(m[1]) > 23) return null;
  return (((Number(m[1]) * 60 + Number(m[2])) * 60 + Number(m[3])) * 100 + Number(m[4])) * 10000;
}

// N, a fraction N/M, or max, from 1/64 to 1024, as --speed reads it: each number digits with a
// point among them or none ("5.", ".5", "1/.25"), the divisor above 0.
function parseSpeed(text) {
  if (text === 'max') return Infinity;
  const number = String.raw`(\d+\.?\d*|\.\d+)`;
  const m = new RegExp(`^${number}(?:/${number})?$`).exec(text);
  if (!m) return null;
  const divisor = m[2] === undefined ? 1 : Number(m[2]);
  if (!(divisor > 0)) return null;
  const speed = Number(m[1]) / divisor;
  return speed >= 1 / 64 && speed <= 1024 ? speed : null;
}

// A speed as --speed takes it, and the status shows it: "1/4", "2", "max".
function speedText(speed) {
  if (speed === Infinity) return 'max';
  return speed < 1 && Number.isInteger(1 / speed) ? `1/${1 / speed}` : String(speed);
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
  let speed = wanted('speed', parseSpeed, 1);  // of the next start: kept from the show before it
  let phosphor = wanted('colour', (name) => {
    const index = PHOSPHORS.findIndex((p) => p.toLowerCase() === name);
    return index < 0 ? null : index;
  }, 0);
  // What the highlight marks, as the show numbers it: off, writes, compares, both; 1 is both, as
  // the bare --highlight.
  const MARKS = ['0', 'writes', 'compares', 'both'];
  let highlight = wanted('highlight', (value) => (value === '1' ? 3 : MARKS.indexOf(value) < 0 ? null : MARKS.indexOf(value)), 0);
  const automaticKeys = params.get('keys') === 'auto';
  if (params.get('scale') === '1') document.body.classList.add('scale1');

  // The emulation in its two builds (web/CMakeLists.txt tells why): `full` runs anything, `atOnce`
  // only the runs that need no context of their own, about one and a half times as fast. `pc`
  // is the one the run on the page is in. Each module makes the object it is given its own.
  const options = () => ({ printErr: (text) => console.warn(text) });
  const [full, atOnce] = await Promise.all([createSorttest(options()), createSorttestAtOnce(options())]);
  let pc = full;
  const text = (pointer) => pc.UTF8ToString(pointer);
  const modules = [full, atOnce];
  // The records sorted, as --input names them, in both modules.
  const inputs = text(pc._sorttest_inputs()).split('\n').filter((name) => name && name !== 'seed:N');
  let input = wanted('input', (name) => (modules.every((m) => m.ccall('sorttest_choose_input', 'number', ['string'], [name]))
    ? name : null), 'original');
  const programs = [];
  for (let i = 0; i < pc._sorttest_program_count(); ++i)
    programs.push({ name: text(pc._sorttest_program_name(i)), algorithm: text(pc._sorttest_program_algorithm(i)) });

  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const picker = $('program');
  const status = $('status');
  const transcript = $('transcript');
  const timeline = $('timeline');
  // Read back for the PNG and by the tests; drawn whole each frame, never by the GPU's own means.
  const context = screen.getContext('2d', { alpha: false, willReadFrequently: true });
  const audio = createPageAudio(() => pc);

  const entry = (parent, value, label) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = label;
    parent.append(option);
  };
  const ones = document.createElement('optgroup');
  ones.label = 'One program';
  for (const [i, program] of programs.entries()) entry(ones, i, `${program.name}: ${program.algorithm}`);
  const races = document.createElement('optgroup');
  races.label = 'Race';
  entry(races, `${RACE}all`, 'Race: all ten at once');
  picker.append(ones, races);
  let chosen = String(Math.max(0, programs.findIndex((p) => p.name === params.get('program'))));
  if (params.has('program') && !programs.some((p) => p.name === params.get('program')))
    problems.push(`program=${params.get('program')} is not one of the ten`);
  if (params.has('race')) {
    // As many as `sorttest race` takes; more, or a name not among the ten, and the ten race.
    const names = params.get('race') === 'all' ? [] : params.get('race').split(',');
    const tooMany = names.length > pc._sorttest_race_most_entrants();
    const unknown = tooMany ? [] : names.filter((name) => !programs.some((p) => p.name === name));
    if (tooMany) problems.push(`race: ${text(pc._sorttest_race_too_many(names.length))}`);
    else if (unknown.length) problems.push(`race=${params.get('race')}: ${unknown.join(', ')} not among the ten`);
    else if (names.length) entry(races, RACE + names.join(','), `Race: ${names.join(', ')}`);
    chosen = tooMany || unknown.length || !names.length ? `${RACE}all` : RACE + names.join(',');
  }
  picker.value = chosen;

  let running = null;  // the program's name while a run is on the page
  let shownLength = -1;
  let lastState = '';
  // For the benchmark: the time the page took to set the run up, and the time its frames took.
  let startedAt = 0;
  let ranFor = 0;

  // The picture comes as RGBA, drawn by the emulation's side in the phosphor's colour.
  function draw() {
    const [width, height] = [pc._sorttest_width(), pc._sorttest_height()];
    if (screen.width !== width || screen.height !== height) {
      [screen.width, screen.height] = [width, height];
      screen.style.setProperty('--aspect', racing() ? `${width} / ${height}` : '4 / 3');
    }
    const at = pc._sorttest_picture(phosphor);
    context.putImageData(new ImageData(new Uint8ClampedArray(pc.HEAPU8.buffer, at, width * height * 4), width), 0, 0);
  }
  const racing = () => chosen.startsWith(RACE);

  // A race's standings, once it is over, as a table under the screen.
  function showStandings(finished) {
    const table = $('standings');
    table.hidden = !finished;
    if (!finished) return;
    const rows = text(pc._sorttest_standings()).split('\n').filter((line) => line).map((line) => line.split('\t'));
    table.replaceChildren(...rows.map((cells, r) => {
      const row = document.createElement('tr');
      for (const cell of cells) {
        const element = document.createElement(r === 0 ? 'th' : 'td');
        element.textContent = cell;
        row.append(element);
      }
      return row;
    }));
  }

  function show(state) {
    draw();
    followTimeline();
    const line = text(pc._sorttest_status());
    status.textContent = problems.length ? `${line}   (${problems.join('; ')})` : line;
    const bytes = text(pc._sorttest_transcript());
    if (bytes.length !== shownLength) {
      shownLength = bytes.length;
      transcript.textContent = consoleText(bytes);
      transcript.scrollTop = transcript.scrollHeight;
    }
    followControls();
    if (state !== lastState) {
      lastState = state;
      document.body.dataset.state = state;
      if (state === 'finished') document.body.dataset.runMs = ranFor.toFixed(3);
      $('pause').setAttribute('aria-pressed', String(state === 'paused'));
      document.title = state === 'finished' ? `${running}: finished` : `${running}: sorttest`;
      showStandings(racing() && state === 'finished');
    }
  }

  // One frame of the run per frame of the browser's, for as long as the page is open; a run
  // that has finished stands still, and its status still shows the controls.
  function advance() {
    const began = performance.now();
    pc._sorttest_frame();
    const took = performance.now() - began;
    audio.frame();
    const state = STATE[pc._sorttest_state()];
    // A finished run stands still; with the highlight on, its last changes fade out first.
    if (state === 'finished' && lastState === 'finished' && highlight === 0) return;
    ranFor += took;
    show(state);
  }
  function frame() {
    advance();
    requestAnimationFrame(frame);
  }

  function start() {
    shownLength = -1;
    lastState = '';
    startedAt = performance.now();
    ranFor = 0;
    const time = startTime === null ? nowMicros() : startTime;
    for (const m of modules) m._sorttest_choose_highlight(highlight);
    describeHotKeys();
    if (racing()) {
      running = 'race';
      pc = full;
      const names = chosen.slice(RACE.length);
      for (const name of names === 'all' ? programs.map((p) => p.name) : names.split(','))
        pc._sorttest_race_enter(programs.findIndex((p) => p.name === name));
      pc._sorttest_race_start(time, speed);
    } else {
      running = programs[Number(chosen)].name;
      pc = atOnce._sorttest_runs_at_once(speed, automaticKeys ? 1 : 0) ? atOnce : full;
      pc._sorttest_start(Number(chosen), time, speed, automaticKeys ? 1 : 0);
      // For a run that is not at once, the progress's headless run of the same program comes
      // first; the benchmark tells it apart.
      pc._sorttest_measure_progress();
      document.body.dataset.measureMs = (performance.now() - startedAt).toFixed(3);
    }
    document.body.classList.toggle('race', racing());
    audio.started();
    // The first frame at once, not at the next animation frame: a short run at max is done in it.
    advance();
  }

  // The hot keys as the native screens have them, by the function key's number: made from
  // their one table, with the page's buttons for them. F8's sound and F11's full screen are
  // the page's own to make; every other function key goes to the show, which hands one that is
  // no hot key to the program.
  const pageOwn = {
    8: () => audio.toggle(),
    11: () => (document.fullscreenElement ? document.exitFullscreen() : screen.requestFullscreen()).catch(() => {}),
  };
  const pressFunctionKey = (number) => {
    if (pageOwn[number]) pageOwn[number]();
    else pc._sorttest_hot_key(number);
    show(STATE[pc._sorttest_state()]);
  };
  const hotKeys = (race) => text(pc._sorttest_hot_keys(race ? 1 : 0)).split('\n').filter((l) => l)
    .map((line) => line.split('\t'));
  for (const [number, , button] of hotKeys(false))
    if (button) $(button === 'help' ? 'help-button' : button).addEventListener('click', () => pressFunctionKey(Number(number)));
  // The buttons' titles for the show started, a run's or a race's, as its help tells the keys.
  function describeHotKeys() {
    for (const [, keys, button, does] of hotKeys(racing()))
      if (button) $(button === 'help' ? 'help-button' : button).title = `${does[0].toUpperCase()}${does.slice(1)} (${keys})`;
  }
  $('colour').addEventListener('click', () => {
    phosphor = (phosphor + 1) % PHOSPHORS.length;
    draw();
    followControls();
  });

  // The speed control covers the ladder F9 and F10 step through, and a speed from the link
  // between its steps.
  const speedChoice = $('speed');
  const speedOptions = () => {
    const speeds = [...LADDER];
    if (!LADDER.includes(speed)) speeds.push(speed);
    speeds.sort((a, b) => a - b);
    speedChoice.replaceChildren(...speeds.map((s) => {
      const option = document.createElement('option');
      option.value = speedText(s);
      option.textContent = s === Infinity ? 'max' : `${speedText(s)}x`;
      return option;
    }));
  };
  speedOptions();
  speedChoice.addEventListener('change', () => {
    pc._sorttest_choose_speed(parseSpeed(speedChoice.value));
    show(STATE[pc._sorttest_state()]);
  });
  const inputChoice = $('input');
  for (const name of inputs.includes(input) ? inputs : [...inputs, input]) entry(inputChoice, name, name);
  inputChoice.value = input;
  inputChoice.addEventListener('change', () => {
    input = inputChoice.value;
    for (const m of modules) m.ccall('sorttest_choose_input', 'number', ['string'], [input]);
    start();
  });

  // The controls as the show has them, and the link that opens the same show.
  function followControls() {
    speed = pc._sorttest_speed();
    highlight = pc._sorttest_highlight();
    if (document.activeElement !== speedChoice) {
      if (![...speedChoice.options].some((o) => o.value === speedText(speed))) speedOptions();
      speedChoice.value = speedText(speed);
    }
    $('highlight').setAttribute('aria-pressed', String(highlight !== 0));
    $('sound').setAttribute('aria-pressed', String(audio.on));
    $('colour').textContent = PHOSPHORS[phosphor];
    const lines = text(pc._sorttest_help());
    $('help').hidden = lines === '';
    $('help-lines').textContent = lines;
    $('help-button').setAttribute('aria-expanded', String(lines !== ''));
    const link = new URLSearchParams();
    if (racing()) link.set('race', chosen.slice(RACE.length));
    else link.set('program', programs[Number(chosen)].name);
    if (input !== 'original') link.set('input', input);
    link.set('speed', speedText(speed));
    if (phosphor !== 0) link.set('colour', PHOSPHORS[phosphor].toLowerCase());
    if (highlight !== 0) link.set('highlight', MARKS[highlight]);
    for (const kept of ['time', 'keys', 'scale']) if (params.has(kept)) link.set(kept, params.get(kept));
    const search = `?${link}`;
    if (search !== location.search) history.replaceState(null, '', search);
  }
  $('restart').addEventListener('click', () => {
    chosen = picker.value;
    start();
    screen.focus();
  });
  picker.addEventListener('change', () => {
    chosen = picker.value;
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
  // nothing does), and the keys without one by the PC's scan codes (while paused, the arrows,
  // the pages, Home and End go through the run's history); the hot keys anywhere on the page.
  // TAB stays the page's, to move the focus.
  const CODES = { Enter: ENTER, Backspace: 8, Escape: 27 };
  const SCANS = { Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b, ArrowRight: 0x4d, End: 0x4f,
                  ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53 };
  function pcKey(event) {
    if (document.activeElement !== screen && document.activeElement !== document.body) return false;
    if (event.altKey || event.metaKey) return false;
    if (SCANS[event.key] !== undefined) {
      pc._sorttest_extended_key(SCANS[event.key], event.ctrlKey ? 1 : 0);
      // A move through the history is shown at once, not at the next frame.
      show(STATE[pc._sorttest_state()]);
      return true;
    }
    if (event.ctrlKey) return false;
    const code = event.key.length === 1 ? event.key.charCodeAt(0) : CODES[event.key];
    if (code === undefined || code > 255) return false;
    pc._sorttest_key(code);
    // The key may close the help.
    show(STATE[pc._sorttest_state()]);
    return true;
  }
  document.addEventListener('keydown', (event) => {
    const functionKey = /^F(\d\d?)$/.exec(event.key);
    if (!event.ctrlKey && !event.altKey && !event.metaKey && (functionKey || event.key === '?')) {
      event.preventDefault();
      pressFunctionKey(functionKey ? Number(functionKey[1]) : 1);  // ? is F1's, as on the terminal
      return;
    }
    if (pcKey(event)) event.preventDefault();
  });

  // The timeline under the screen: it follows the moment shown, its track each phase up to
  // there in the accent, the rest dim, each wait for a key dark; moved, it pauses the run and
  // shows the moment it points at (a phase's start or end when near one, as in the window).
  function followTimeline() {
    if (dragging) return;
    const end = pc._sorttest_live_cycles();
    const shown = pc._sorttest_shown_cycles();
    timeline.max = end;
    timeline.value = shown;
    const at = (cycle) => `${(100 * cycle / Math.max(1, end)).toFixed(3)}%`;
    const stops = [];
    const starts = [];
    for (const line of text(pc._sorttest_timeline()).split('\n').filter((l) => l)) {
      const [kind, from, to] = line.split(' ');
      const [a, b] = [Number(from), Number(to)];
      if (kind === 'wait') stops.push([a, b, 'var(--paper)']);
      else {
        stops.push([a, Math.min(b, Math.max(a, shown)), 'var(--accent)']);
        stops.push([Math.max(a, Math.min(b, shown)), b, 'var(--dim)']);
        if (a > 0) starts.push(a);
      }
    }
    stops.sort((x, y) => x[0] - y[0] || x[1] - y[1]);
    const phases = stops.filter(([a, b]) => b > a).map(([a, b, colour]) => `${colour} ${at(a)} ${at(b)}`);
    // Over them, a dark tick where each phase after the first begins.
    const ticks = starts.sort((x, y) => x - y).map((a) =>
      `transparent ${at(a)}, var(--paper) ${at(a)} calc(${at(a)} + 2px), transparent calc(${at(a)} + 2px)`);
    const layers = [ticks, phases].filter((layer) => layer.length)
      .map((layer) => `linear-gradient(to right, ${layer.join(', ')})`);
    timeline.style.setProperty('--phases', layers.length ? layers.join(', ') : 'none');
  }
  let dragging = false;
  timeline.addEventListener('pointerdown', () => { dragging = true; });
  timeline.addEventListener('pointerup', () => { dragging = false; });
  timeline.addEventListener('input', () => {
    if (STATE[pc._sorttest_state()] !== 'paused') pc._sorttest_hot_key(5);
    const width = Math.max(2, Math.round(timeline.clientWidth));
    pc._sorttest_seek_column(Math.round(Number(timeline.value) * (width - 1) / Math.max(1, Number(timeline.max))), width);
    show(STATE[pc._sorttest_state()]);
  });

  // The picker tells each program's time on the original PC, found by running it on a machine
  // of its own, one program at a time while the browser has nothing else to do.
  let measured = 0;
  function measure() {
    if (measured === programs.length) return;
    const { name, algorithm } = programs[measured];
    const seconds = atOnce._sorttest_original_seconds(measured);
    picker.options[measured].textContent = `${name}: ${algorithm}, ${seconds.toFixed(2)} s on the original PC`;
    ++measured;
    requestIdleCallback(measure);
  }

  // The module of the show on the page, for the tests and the browser's console.
  window.sorttest = { module: () => pc };

  const warming = performance.now();
  atOnce._sorttest_warm_up();
  document.body.dataset.warmUpMs = (performance.now() - warming).toFixed(3);
  start();
  screen.focus();
  requestAnimationFrame(frame);
  requestIdleCallback(measure);
}

main().catch((error) => {
  document.getElementById('status').textContent = `The page could not start: ${error}`;
  console.error(error);
});
