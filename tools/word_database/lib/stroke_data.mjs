// Stroke rows of the word database, from the hanzi-writer-data package.
//
// hanzi-writer-data draws a character in a 1024-unit box whose y axis points up
// and runs from -124 to 900. The application's convention is the same box
// with y from -100 to 924 (a baseline offset of 100), so every y coordinate of
// the outlines and medians is raised by 24 here (measured ranges and what other
// views must do with them: stroke_coordinates.md), and the few fractional
// median points of the package are rounded to integers. Outlines keep their exact
// command layout ("M x y Q x y x y ... Z"); only the numbers change.
//
// Stroke names are not part of any source package: they are derived here from
// each stroke's median by a shape classification (segments between corners,
// each named by its direction, a short final turn read as a hook). They are an
// approximation of the textbook names; the write pad falls back to its own
// analysis for a name it does not know.

import fs from 'node:fs';
import path from 'node:path';

export const Y_SHIFT = 24;

// Raises every y coordinate of an outline by dy. Throws on any command or
// layout that the data is not expected to hold, so a changed package version
// cannot slip through unconverted.
export function shiftOutline(outline, dy) {
  const tokens = outline.split(' ');
  const arity = { M: 1, L: 1, Q: 2, C: 3, Z: 0 };
  const out = [];
  let i = 0;
  while (i < tokens.length) {
    const cmd = tokens[i];
    if (!(cmd in arity)) throw new Error(`unexpected outline token "${cmd}" in ${outline}`);
    out.push(cmd);
    i += 1;
    for (let p = 0; p < arity[cmd]; p += 1) {
      const x = tokens[i];
      const y = tokens[i + 1];
      if (!/^-?\d+(\.\d+)?$/.test(x ?? '') || !/^-?\d+(\.\d+)?$/.test(y ?? ''))
        throw new Error(`malformed point after ${cmd} in ${outline}`);
      out.push(x, formatNumber(Number(y) + dy));
      i += 2;
    }
  }
  return out.join(' ');
}

function formatNumber(v) {
  return Number.isInteger(v) ? String(v) : String(Math.round(v * 1000) / 1000);
}

export function shiftMedian(median, dy) {
  return median.map(([x, y]) => {
    if (typeof x !== 'number' || typeof y !== 'number') throw new Error('median point is not two numbers');
    return [Math.round(x), Math.round(y) + dy];
  });
}

// ---- stroke names -------------------------------------------------------

function dist(a, b) {
  return Math.hypot(b[0] - a[0], b[1] - a[1]);
}

// Douglas-Peucker simplification of a polyline.
function simplify(points, epsilon) {
  if (points.length < 3) return points.slice();
  const [a, b] = [points[0], points[points.length - 1]];
  let best = -1;
  let bestIndex = 0;
  const len = dist(a, b) || 1;
  for (let i = 1; i < points.length - 1; i += 1) {
    const p = points[i];
    const d = Math.abs((b[0] - a[0]) * (a[1] - p[1]) - (a[0] - p[0]) * (b[1] - a[1])) / len;
    if (d > best) {
      best = d;
      bestIndex = i;
    }
  }
  if (best <= epsilon) return [a, b];
  const left = simplify(points.slice(0, bestIndex + 1), epsilon);
  const right = simplify(points.slice(bestIndex), epsilon);
  return left.slice(0, -1).concat(right);
}

// Direction of a vector in screen terms (y down), degrees: 0 right, 90 down.
function screenAngle(a, b) {
  return (Math.atan2(-(b[1] - a[1]), b[0] - a[0]) * 180) / Math.PI;
}

function turn(a1, a2) {
  let d = Math.abs(a1 - a2) % 360;
  return d > 180 ? 360 - d : d;
}

// H right, N down-right, V down, P down-left, T up-right, U up or up-left.
function direction(angle) {
  if (angle >= -15 && angle <= 28) return 'H';
  if (angle > 28 && angle <= 68) return 'N';
  if (angle > 68 && angle <= 112) return 'V';
  if (angle > 112 || angle < -158) return 'P';
  if (angle >= -80 && angle < -15) return 'T';
  return 'U';
}

const SINGLE = { H: '横', V: '竖', P: '撇', N: '捺', T: '提', U: '竖' };

const COMPOUND = {
  HV: '横折', HP: '横撇', HN: '横斜', VH: '竖折', VN: '竖折', PN: '撇点', PT: '撇折', PH: '撇折',
  HVH: '横折折', HVP: '横折折撇', HPH: '横折折', VHV: '竖折折', VHP: '竖折撇', VNV: '竖折折',
  HVHV: '横折折折', HPHP: '横折折撇', HVHP: '横折折撇', HPN: '横撇弯',
};

// The Chinese name of one stroke from its median (grid points, y up).
export function strokeName(median) {
  const pts = median.filter((p, i) => i === 0 || dist(p, median[i - 1]) > 0);
  if (pts.length < 2) return '点';
  let length = 0;
  for (let i = 1; i < pts.length; i += 1) length += dist(pts[i - 1], pts[i]);
  const chordAngle = screenAngle(pts[0], pts[pts.length - 1]);
  if (length < 150) {
    const d = direction(chordAngle);
    if (d === 'H' && length >= 90) return '横';
    if (d === 'V' && length >= 90) return '竖';
    if (d === 'T') return '提';
    return '点';
  }

  // Segments between corners: a curve becomes a chain of small turns and
  // stays one segment; a corner is one sharp turn. A short lead-in at the
  // start (the brush landing) is not a segment of its own.
  const simple = simplify(pts, 20);
  let segments = [];
  for (let i = 1; i < simple.length; i += 1) {
    const a = simple[i - 1];
    const b = simple[i];
    segments.push({ a, b, len: dist(a, b), angle: screenAngle(a, b) });
  }
  while (segments.length > 1 && segments[0].len < Math.max(80, 0.15 * length)) segments.shift();
  while (segments.length > 1 && segments[segments.length - 1].len < 25) segments.pop();
  const merged = [];
  for (const s of segments) {
    const last = merged[merged.length - 1];
    if (last && turn(last.lastAngle, s.angle) < 45) {
      last.b = s.b;
      last.len = dist(last.a, last.b);
      last.angle = screenAngle(last.a, last.b);
      last.lastAngle = s.angle;
      last.curved = true;
    } else {
      merged.push({ ...s, lastAngle: s.angle });
    }
  }

  // A short piece between two longer ones is the rounding of a corner.
  for (let i = merged.length - 2; i >= 1; i -= 1) {
    if (merged[i].len < Math.min(80, 0.15 * length)) merged.splice(i, 1);
  }

  // A short last segment that turns sharply is a hook (or a rising tick).
  let suffix = '';
  if (merged.length > 1) {
    const last = merged[merged.length - 1];
    const prev = merged[merged.length - 2];
    if (last.len < Math.max(140, prev.len * 0.35) && turn(prev.angle, last.angle) > 50) {
      const d = direction(last.angle);
      suffix = d === 'T' && direction(prev.angle) === 'V' ? '提' : '钩';
      merged.pop();
    }
  }

  const dirs = [];
  for (const s of merged) {
    const d = direction(s.angle);
    if (dirs[dirs.length - 1] !== d) dirs.push(d);
  }
  const key = dirs.join('');
  let name;
  if (dirs.length === 1) {
    const d = dirs[0];
    if (suffix === '钩') {
      if (d === 'H') name = '横';
      else if (d === 'N') name = merged[0].curved ? '弯' : '斜';
      else name = '竖';
    } else if (d === 'N' && length < 250) {
      name = '点';
    } else {
      name = SINGLE[d];
    }
  } else if (key === 'VH' && suffix === '钩') {
    name = '竖弯';
  } else if (key === 'HVH' && suffix === '钩') {
    name = '横折弯';
  } else if (key === 'HPN' && suffix === '钩') {
    name = '横撇弯';
  } else if (COMPOUND[key]) {
    name = COMPOUND[key];
  } else {
    name = SINGLE[dirs[0]] + '折'.repeat(dirs.length - 1);
  }
  return name + suffix;
}

// Loads every character of the package: a map from the character to
// { strokes, medians, radStrokes } in the application's convention.
export function loadStrokeData(packageDir) {
  const result = new Map();
  for (const file of fs.readdirSync(packageDir).sort()) {
    if (!file.endsWith('.json') || file === 'package.json') continue;
    const zi = file.slice(0, -'.json'.length);
    if ([...zi].length !== 1) continue;
    const data = JSON.parse(fs.readFileSync(path.join(packageDir, file), 'utf8'));
    if (!Array.isArray(data.strokes) || !Array.isArray(data.medians) || data.strokes.length !== data.medians.length)
      throw new Error(`stroke data of ${zi} is not one outline and one median per stroke`);
    result.set(zi, {
      strokes: data.strokes.map((s) => shiftOutline(s, Y_SHIFT)),
      medians: data.medians.map((m) => shiftMedian(m, Y_SHIFT)),
      radStrokes: Array.isArray(data.radStrokes) ? data.radStrokes : null,
      strokeNames: data.medians.map(strokeName),
    });
  }
  return result;
}
