// The JavaScript half of bench/formula_compare.sh: builds the sheet that
// formula_compare wrote into HyperFormula, which calculates while building,
// then makes the same single changes as formula_compare, each followed by
// HyperFormula's own recalculation, and prints the times and checksums.
//   node formula_compare.js SHEET.tsv   (with hyperformula in NODE_PATH)
'use strict';
const fs = require('fs');
const { HyperFormula } = require('hyperformula');

// Positions as in bench/bench_sheets.h.
const CHAIN_INPUT = { sheet: 0, row: 0, col: 6 };  // G1
const LONE = { sheet: 0, row: 0, col: 7 };         // H1
const WINDOW_CELL = { sheet: 0, row: 12344, col: 0 };  // A12345

function cpuSeconds(start) {
  const u = process.cpuUsage(start);
  return (u.user + u.system) / 1e6;
}

const rows = [];
let formulas = 0;
let width = 0;
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  if (!line) continue;
  const [r, c, content] = line.split('\t');
  const row = Number(r), col = Number(c);
  while (rows.length <= row) rows.push([]);
  width = Math.max(width, col + 1);
  if (content.startsWith('=')) {
    rows[row][col] = content;
    ++formulas;
  } else {
    rows[row][col] = Number(content);
  }
}
for (const r of rows) for (let c = 0; c < width; ++c) if (r[c] === undefined) r[c] = null;

function checksum(hf) {
  let sum = 0;
  const values = hf.getSheetValues(0);
  for (const r of values)
    for (let c = 1; c < r.length; ++c) {
      const v = r[c];
      if (typeof v === 'number') sum += v;
      else if (typeof v === 'string') sum += v.length;
    }
  return sum;
}

// Seconds per change followed by the recalculation (wall clock, as there).
function timeChange(hf, address, repeats, value) {
  const t0 = process.hrtime.bigint();
  let changed = 0;
  for (let i = 0; i < repeats; ++i) changed = hf.setCellContents(address, [[value(i)]]).length;
  return [Number(process.hrtime.bigint() - t0) / 1e9 / repeats, changed];
}

let t = process.cpuUsage();
const hf = HyperFormula.buildFromArray(rows, { licenseKey: 'gpl-v3', maxRows: 1048576 });
const build = cpuSeconds(t);
console.log(`HyperFormula ${HyperFormula.version}: ${formulas} formulas; build and calculate ` +
            `${build.toFixed(3)} s (CPU); checksum ${checksum(hf).toFixed(0)}`);
const [head, headChanged] = timeChange(hf, CHAIN_INPUT, 5, (i) => 1000 + i);
const headSum = checksum(hf);
const [lone, loneChanged] = timeChange(hf, LONE, 2000, (i) => i % 7);
const [win, winChanged] = timeChange(hf, WINDOW_CELL, 500, (i) => 500 + i % 13);
hf.setCellContents(LONE, [[6]]);
hf.setCellContents(WINDOW_CELL, [[500 + 1999 % 13]]);
console.log(`HyperFormula: change the chain's head ${head.toFixed(6)} s (${headChanged} cells ` +
            `changed, checksum ${headSum.toFixed(0)}); a cell nothing reads ` +
            `${(lone * 1e6).toFixed(3)} us (${loneChanged}); a cell in the windows ` +
            `${(win * 1e6).toFixed(3)} us (${winChanged}); checksum after ` +
            `${checksum(hf).toFixed(0)}`);
hf.destroy();
