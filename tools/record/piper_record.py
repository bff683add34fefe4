#!/usr/bin/env python3
"""Speaks the course's recording plan with Piper's neural voices.

course-record --plan writes the plan: one JSON object a line, each a piece
of speech to record ({"id", "what", "text", "voice", "length_scale",
"seed"}). This speaks each into OUT/<id>.wav (16-bit mono, at the voice's
own rate), which course-record --import then finishes and keeps with the
course. The voices are fetched by name from the Hugging Face repository
rhasspy/piper-voices with huggingface_hub's client (it honours the
HF_HUB_* settings of the environment).

Piper draws on a noise source inside the model. Each request gets a fresh
model session whose noise is seeded from the request's id, on one thread,
so the same plan gives the same samples with the same onnxruntime on the
same kind of processor.

usage: piper_record.py PLAN OUT [--workers N]
"""

import argparse
import json
import os
import sys
import wave
from concurrent.futures import ProcessPoolExecutor

REPOSITORY = "rhasspy/piper-voices"
SENTENCE_GAP = 0.25  # s of silence between the sentences of one piece


def voice_files(name):
    """The model and its settings, fetched by the voice's name."""
    from huggingface_hub import hf_hub_download

    parts = name.split("-")
    if len(parts) != 3:
        raise ValueError(f"not a Piper voice name: {name!r} (like en_GB-cori-high)")
    locale, speaker, quality = parts
    folder = f"{locale.split('_')[0]}/{locale}/{speaker}/{quality}"
    model = hf_hub_download(REPOSITORY, f"{folder}/{name}.onnx")
    config = hf_hub_download(REPOSITORY, f"{folder}/{name}.onnx.json")
    return model, config


_voices = {}


def load(name):
    if name not in _voices:
        import onnx
        from piper import PiperVoice

        model, config = voice_files(name)
        _voices[name] = (PiperVoice.load(model, config_path=config), onnx.load(model))
    return _voices[name]


def seeded_session(graph, seed):
    """A session of the model whose random nodes draw from `seed`."""
    import onnx
    import onnxruntime

    node = 0
    for n in graph.graph.node:
        if n.op_type.startswith("Random"):
            for a in [a for a in n.attribute if a.name == "seed"]:
                n.attribute.remove(a)
            n.attribute.append(onnx.helper.make_attribute("seed", float(seed + node)))
            node += 1
    options = onnxruntime.SessionOptions()
    options.intra_op_num_threads = 1
    options.inter_op_num_threads = 1
    return onnxruntime.InferenceSession(graph.SerializeToString(), sess_options=options,
                                        providers=["CPUExecutionProvider"])


def speak(job, out):
    import numpy
    from piper import SynthesisConfig

    voice, graph = load(job["voice"])
    voice.session = seeded_session(graph, int(job["seed"]))
    config = SynthesisConfig(length_scale=float(job["length_scale"]), normalize_audio=False)
    rate = voice.config.sample_rate
    pieces = []
    for chunk in voice.synthesize(job["text"], config):
        if pieces:
            pieces.append(numpy.zeros(int(SENTENCE_GAP * rate), dtype=numpy.int16))
        pieces.append(chunk.audio_int16_array)
    if not pieces:
        raise RuntimeError(f"{job['what']}: the voice said nothing")
    samples = numpy.concatenate(pieces)
    path = os.path.join(out, job["id"] + ".wav")
    with wave.open(path + ".part", "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())
    os.replace(path + ".part", path)
    return job["what"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("plan")
    parser.add_argument("out")
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    with open(args.plan, encoding="utf-8") as f:
        jobs = [json.loads(line) for line in f if line.strip()]
    os.makedirs(args.out, exist_ok=True)
    if not jobs:
        print("record: every recording is current")
        return 0
    for name in sorted({j["voice"] for j in jobs}):
        voice_files(name)  # fetched once, before the workers start
    # The longest first, so that the workers finish together.
    jobs.sort(key=lambda j: -len(j["text"]))
    # What an earlier run spoke is kept: a stopped run goes on where it was.
    jobs = [j for j in jobs if not os.path.exists(os.path.join(args.out, j["id"] + ".wav"))]
    failed = 0
    with ProcessPoolExecutor(max_workers=max(1, min(args.workers, 4))) as pool:
        futures = [pool.submit(speak, job, args.out) for job in jobs]
        for done, future in enumerate(futures, 1):
            try:
                what = future.result()
                print(f"\rrecord: {done}/{len(jobs)} {what[:50]:<50}", end="", file=sys.stderr, flush=True)
            except Exception as e:  # one failed piece is named; the others go on
                failed += 1
                print(f"\nrecord: {jobs[done - 1]['what']}: {e}", file=sys.stderr)
    print(file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
