// The page served and Debian's Chromium started for the browser tests and the benchmark.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// A static server of `folder` on a port of its own, as any web host would serve the page. With
// `isolated`, the page is served cross-origin isolated, for the benchmark: the browser's clock
// then tells microseconds, where it otherwise steps by a tenth of a millisecond. The page needs
// no such headers. Addresses are taken as long as the browser sends them (a race of thousands
// of names), where Node.js would refuse those past 16 KiB.
function serve(folder, { isolated = false } = {}) {
  const headers = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' }
                           : {};
  const server = http.createServer({ maxHeaderSize: 4 << 20 }, (request, response) => {
    let file = new URL(request.url, 'http://page').pathname;
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(path.join(folder, path.normalize(file)), (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The system's Chromium, headless, with a profile of its own in `work`: nothing downloaded.
function launch(work) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`,
                '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

// Opens the page at `base` with `query`, every console error and warning and every page error
// kept in `errors`.
async function open(browser, base, query, errors) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') errors.push(`${query}: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`${query}: ${error.message}`));
  await page.goto(`${base}/?${query}`);
  return page;
}

module.exports = { launch, open, serve };
