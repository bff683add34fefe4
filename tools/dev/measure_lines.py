#!/usr/bin/env python3
"""Speaks every dialogue line of the course with flite and checks its length.

Usage: tools/dev/measure_lines.py [content/course] [--all]

Each line is spoken with its speaker's voice (and pitch, when one is set) at
rate 1.0 and measured with soxi. The limits are the room each line has on its
narration track. Prints the lines over their limit, the per-track averages and,
with --all, every line's length. Exits 1 when a limit is broken.
Results are cached in /tmp/measure_lines_cache.json.
"""
import json, os, re, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

SOURCE = next((a for a in sys.argv[1:] if not a.startswith('--')), 'content/course')
SHOW_ALL = '--all' in sys.argv
CACHE = '/tmp/measure_lines_cache.json'

LESSON_FIRST = [1, 37, 71, 90, 116, 141, 188, 215, 233, 254, 281]
LINE_LIMIT = {1: 2.2, 2: 2.7, 3: 3.0, 81: 2.5, 82: 3.6, 83: 6.0, 167: 3.8, 168: 1.5, 169: 4.8,
              239: 5.0, 240: 3.6, 241: 2.8}
DEFAULT_LIMIT = 7.5
AVERAGES = [((4, 80), 3.0), ((84, 166), 2.7), ((170, 238), 3.2), ((242, 280), 3.0)]


def read_lesson(path):
    speakers, lines, kind, label, last = {}, [], None, None, None
    for raw in open(path, encoding='utf-8'):
        line = raw.rstrip('\n').rstrip()
        if not line.strip() or line.strip().startswith('#'):
            continue
        if raw.startswith('  '):
            if last is not None:
                last[-1] += ' ' + line.strip()
            continue
        m = re.match(r'\[(\w+)\s*(\S*)\]', line)
        if m:
            kind, label = m.group(1), m.group(2)
            if kind == 'speaker':
                speakers[label] = {'voice': 'slt', 'pitch': 0.0}
            last = None
            continue
        key, _, value = line.partition(':')
        key, value = key.strip(), value.strip()
        if kind == 'speaker' and key in ('voice', 'pitch'):
            speakers[label][key] = value if key == 'voice' else float(value)
        elif kind == 'dialogue':
            lines.append([key, value])
            last = lines[-1]
    return speakers, lines


def speak(job):
    voice, pitch, text = job
    with tempfile.NamedTemporaryFile(suffix='.wav') as wav:
        cmd = ['flite', '-voice', voice]
        if pitch:
            cmd += ['--setf', 'int_f0_target_mean=%g' % pitch]
        subprocess.run(cmd + ['-t', text, '-o', wav.name], check=True)
        return float(subprocess.run(['soxi', '-D', wav.name], capture_output=True, text=True, check=True).stdout)


def main():
    cache = json.load(open(CACHE)) if os.path.exists(CACHE) else {}
    course = []  # (number, lesson, label, voice, pitch, text)
    for lesson in range(1, 11):
        path = os.path.join(SOURCE, 'lesson%02d.txt' % lesson)
        if not os.path.exists(path):
            continue
        speakers, lines = read_lesson(path)
        for i, (label, text) in enumerate(lines):
            s = speakers.get(label, {'voice': 'slt', 'pitch': 0.0})
            course.append((LESSON_FIRST[lesson - 1] + i, lesson, label, s['voice'], s['pitch'], text))
    jobs = {}
    for n, lesson, label, voice, pitch, text in course:
        key = '%s|%g|%s' % (voice, pitch, text)
        if key not in cache:
            jobs[key] = (voice, pitch, text)
    with ThreadPoolExecutor(max_workers=12) as pool:
        for key, seconds in zip(jobs, pool.map(speak, jobs.values())):
            cache[key] = seconds
    json.dump(cache, open(CACHE, 'w'))

    broken = 0
    length = {}
    for n, lesson, label, voice, pitch, text in course:
        seconds = cache['%s|%g|%s' % (voice, pitch, text)]
        length[n] = seconds
        limit = LINE_LIMIT.get(n, DEFAULT_LIMIT)
        over = seconds > limit
        broken += over
        if over or SHOW_ALL:
            print('%s line %3d (lesson %d) %-9s %5.2f s / %.1f  %s' %
                  ('OVER' if over else '    ', n, lesson, label, seconds, limit, text))
    for (first, last), limit in AVERAGES:
        have = [length[n] for n in range(first, last + 1) if n in length]
        if not have:
            continue
        average = sum(have) / len(have)
        over = average > limit and len(have) == last - first + 1
        broken += over
        print('%s lines %d-%d: %d of %d measured, average %.2f s (limit %.1f)' %
              ('OVER' if over else 'ok  ', first, last, len(have), last - first + 1, average, limit))
    print('%d lines measured, %d limits broken' % (len(course), broken))
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
