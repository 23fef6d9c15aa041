// The lesson catalogues: a graded primary-school syllabus made from character
// frequency and dictionary words. No textbook's lesson lists are reproduced.
//
// Characters are taught in frequency order (the character frequency list of
// the hanzi package), skipping those without stroke data or a dictionary
// entry. Grades 1 to 6 have two terms of ten lessons each; a lesson introduces
// 12 new characters in grade 1, rising by 4 a grade to 32 in grade 6 (2,640 in
// all). Each lesson:
// - reading list ("data1", lesson catalogue): for every new character the most
//   frequent dictionary word of two to four characters that holds it and is
//   made of characters taught so far, except that one later character may
//   stand in brackets ("大(象)"); the character alone when there is no such
//   word (word frequencies: the Leiden counts in the hanzi package);
// - writing list ("data2"): the first 60 % of the new characters (2015 edition,
//   written together without spaces) or the first 70 %, each as a word (2024
//   edition, words separated by spaces);
// - title: the first word of its reading list; the lesson string is the code
//   (grade, term A or B, two-digit number) and the title: "1A01 人们".
// The range catalogues hold the same lessons with the new characters
// ("data1") and the characters to write ("data2"), separated by spaces.
// The 2024 edition covers grades 1 to 4; the application completes it with
// the 2015 lessons of grades 5 and 6.

import fs from 'node:fs';
import path from 'node:path';

export const BOOK = '小学华文';

const TERMS = ['A', 'B'];
const LESSONS_PER_TERM = 10;
const newPerLesson = (grade) => 8 + 4 * grade;

// The dictionary words worth teaching, by the characters they hold.
function indexWords(words) {
  const byChar = new Map();
  for (const [key, w] of words) {
    const chars = [...key];
    if (chars.length < 2 || chars.length > 4 || w.proper || w.useful === 0) continue;
    if (new Set(chars).size !== chars.length) continue;  // no reduplications
    for (const c of new Set(chars)) {
      if (!byChar.has(c)) byChar.set(c, []);
      byChar.get(c).push(key);
    }
  }
  return byChar;
}

// Word frequencies of the hanzi package (Leiden corpus counts), used only to
// prefer common words; no count is shipped.
export function loadWordFrequency(hanziDir) {
  const text = fs.readFileSync(path.join(hanziDir, 'lib/data/leidenfreqdata.txt.js'), 'utf8');
  const freq = new Map();
  for (const line of text.split('\n')) {
    const m = /^(?:module\.exports = `)?([^,`]+),(\d+)$/.exec(line.trim());
    if (m) freq.set(m[1], Number(m[2]));
  }
  return freq;
}

// rank: character -> teaching position. A word is usable at position `upto`
// when all its characters are taught by then, or all but one later character
// (taught within the next 400), which is then bracketed. The most frequent
// usable word wins; a bracketed one counts a quarter.
function bestWord(zi, upto, rank, byChar, used, freq) {
  let best = null;
  let bestScore = Infinity;
  for (const key of byChar.get(zi) ?? []) {
    if (used.has(key)) continue;
    const chars = [...key];
    const later = chars.filter((c) => !rank.has(c) || rank.get(c) > upto);
    if (later.length > 1 || (later.length === 1 && !rank.has(later[0]))) continue;
    if (later.length === 1 && rank.get(later[0]) > upto + 400) continue;
    const count = freq.get(key) ?? 0;
    if (count < 20) continue;
    const score = -(later.length ? count / 4 : count);
    if (score < bestScore) {
      bestScore = score;
      best = chars.map((c) => (c !== zi && rank.get(c) > upto ? `(${c})` : c)).join('');
    }
  }
  return best;
}

export function buildSyllabus(order, strokeData, words, freq) {
  const teachable = order.filter((c) => strokeData.has(c) && words.has(c));
  const rank = new Map();
  let total = 0;
  for (let g = 1; g <= 6; g += 1) total += newPerLesson(g) * LESSONS_PER_TERM * TERMS.length;
  teachable.slice(0, total).forEach((c, i) => rank.set(c, i));
  const byChar = indexWords(words);

  const lessons = [];  // { grade, code, fresh, read, write15, write24 }
  let next = 0;
  const usedRead = new Set();
  const usedWrite = new Set();
  for (let grade = 1; grade <= 6; grade += 1) {
    for (const term of TERMS) {
      for (let n = 1; n <= LESSONS_PER_TERM; n += 1) {
        const count = newPerLesson(grade);
        const fresh = teachable.slice(next, next + count);
        const upto = next + count - 1;
        next += count;
        const read = fresh.map((zi) => {
          const w = bestWord(zi, upto, rank, byChar, usedRead, freq);
          if (w) usedRead.add(w.replace(/[()]/g, ''));
          return w ?? zi;
        });
        const write15 = fresh.slice(0, Math.ceil(count * 0.6));
        const write24 = fresh.slice(0, Math.ceil(count * 0.7)).map((zi) => {
          const own = new Set([...usedRead, ...usedWrite]);
          const w = bestWord(zi, upto, rank, byChar, own, freq);
          if (w && !w.includes('(')) {
            usedWrite.add(w);
            return w;
          }
          return read[fresh.indexOf(zi)].replace(/[()]/g, '').length >= 2 && !read[fresh.indexOf(zi)].includes('(')
            ? read[fresh.indexOf(zi)]
            : zi;
        });
        const code = `${grade}${term}${String(n).padStart(2, '0')}`;
        const title = read.find((w) => !w.includes('(') && [...w].length >= 2) ?? read[0];
        lessons.push({ grade, lesson: `${code} ${title}`, fresh, read, write15, write24 });
      }
    }
  }
  return lessons;
}

function book(data) {
  return [{ book: BOOK, hasWord: true, data }];
}

// The four catalogue files as JSON-ready values.
export function catalogues(lessons) {
  const of2024 = lessons.filter((l) => l.grade <= 4);
  return {
    'p1-p6-2015.json': book(lessons.map((l) => ({ lesson: l.lesson, data1: l.read.join(' '), data2: l.write15.join('') }))),
    'p1-p6-2024.json': book(of2024.map((l) => ({ lesson: l.lesson, data1: l.read.join(' '), data2: l.write24.join(' ') }))),
    'search-books-2015.json': book(lessons.map((l) => ({ lesson: l.lesson, data1: l.fresh.join(' '), data2: l.write15.join(' ') }))),
    'search-books-2024.json': book(of2024.map((l) => ({
      lesson: l.lesson,
      data1: l.fresh.join(' '),
      data2: l.fresh.slice(0, Math.ceil(l.fresh.length * 0.7)).join(' '),
    }))),
    'book_path_map.json': {
      '小学华文': { code: 'p' },
      '小学高级华文': { code: 'phigh' },
      '小学基础华文': { code: 'pbase' },
    },
  };
}
