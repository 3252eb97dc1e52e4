// The page's sound: the samples the emulation makes, taken once a frame and played through Web
// Audio as a queue of short buffers, one after the other. Browsers let a page's sound start only
// from a person's gesture, so the audio context is made when the sound is first turned on (the
// button or F8); off, the emulation makes none and what is queued fades out.
'use strict';

const SOUND_RATE = 44100;
// How far ahead of the audio clock the next buffer starts: room for a late frame.
const SOUND_LEAD = 0.05;
// Ahead by more than this (the run at max makes sound faster than it plays), a frame's samples
// are left out, so that what is heard is the newest.
const SOUND_AHEAD = 0.15;

// `emulation()` is the module of the run on the page.
function createPageAudio(emulation) {
  let context = null;
  let gain = null;
  let on = false;
  let next = 0;  // the audio clock's time at which the next buffer starts
  // For the tests: the samples queued, the loudest of them (of 32767), and whether the browser
  // plays them.
  let queued = 0;
  let loudest = 0;

  function show() {
    document.body.dataset.soundSamples = String(queued);
    document.body.dataset.soundLoudest = String(loudest);
    document.body.dataset.soundState = context.state;
  }

  return {
    get on() {
      return on;
    },
    // Turns the sound on or off; called from a person's gesture.
    toggle() {
      on = !on;
      if (on && context === null) {
        context = new AudioContext();
        gain = context.createGain();
        gain.connect(context.destination);
      }
      if (on) context.resume();
      // A short fade, so that turning it off or on does not click.
      gain.gain.setTargetAtTime(on ? 1 : 0, context.currentTime, 0.01);
      emulation()._sorttest_sound(on ? 1 : 0);
    },
    // A new run on the page: its sound as the last one's was.
    started() {
      if (on) emulation()._sorttest_sound(1);
    },
    // Queues the samples made since the last frame.
    frame() {
      if (!on) return;
      const pc = emulation();
      const start = pc._sorttest_sound_take();
      const count = pc._sorttest_sound_count();
      if (count === 0) return;
      const now = context.currentTime;
      if (next < now + SOUND_LEAD) next = now + SOUND_LEAD;
      if (next - now > SOUND_AHEAD) return;
      const samples = new Int16Array(pc.HEAPU8.buffer, start, count);
      const buffer = context.createBuffer(1, count, SOUND_RATE);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < count; ++i) {
        data[i] = samples[i] / 32768;
        loudest = Math.max(loudest, Math.abs(samples[i]));
      }
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(gain);
      source.start(next);
      next += count / SOUND_RATE;
      queued += count;
      show();
    },
  };
}
