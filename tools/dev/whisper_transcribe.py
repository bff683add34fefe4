#!/usr/bin/env python3
"""Transcribes 16 kHz mono WAV files with OpenAI's Whisper (base), for
speech-report's --recognize.

The model is fetched by name from the Hugging Face hub (openai/whisper-base,
its safetensors weights; huggingface_hub's client honours the HF_HUB_*
settings of the environment) and run here in numpy: no torch, no GPU. The
log-mel features and the tokenizer are transformers' and tokenizers' own.
Greedy decoding, English, no timestamps. A file longer than Whisper's 30 s
window is cut at its silences into pieces of at most 28 s.

usage: whisper_transcribe.py LIST OUT [--workers N]
  LIST  one WAV path a line; OUT gets one transcript a line, in that order.
"""

import argparse
import json
import sys
from concurrent.futures import ProcessPoolExecutor

MODEL = "openai/whisper-base"
RATE = 16000
WINDOW = 28.0  # s: the longest piece given to the model at once
PROMPT = [50258, 50259, 50359, 50363]  # start, English, transcribe, no timestamps
END = 50257
MAX_TOKENS = 200

_model = None


def load():
    global _model
    if _model is not None:
        return _model
    import numpy as np
    from huggingface_hub import hf_hub_download
    from safetensors.numpy import load_file
    from tokenizers import Tokenizer
    from transformers import WhisperFeatureExtractor

    files = {f: hf_hub_download(MODEL, f) for f in
             ["config.json", "generation_config.json", "preprocessor_config.json", "tokenizer.json",
              "model.safetensors"]}
    config = json.load(open(files["config.json"]))
    generation = json.load(open(files["generation_config.json"]))
    weights = {k: v.astype(np.float32) for k, v in load_file(files["model.safetensors"]).items()}
    features = WhisperFeatureExtractor.from_pretrained(MODEL)
    tokenizer = Tokenizer.from_file(files["tokenizer.json"])
    suppress = np.zeros(config["vocab_size"], dtype=bool)
    suppress[generation["suppress_tokens"]] = True
    suppress[50257 + 1:] = True  # every special token but the end
    _model = dict(w=weights, heads=config["encoder_attention_heads"], layers=config["encoder_layers"],
                  features=features, tokenizer=tokenizer, suppress=suppress,
                  begin_suppress=generation["begin_suppress_tokens"])
    return _model


def erf(x):
    import numpy as np
    # Abramowitz and Stegun 7.1.26: within 1.5e-7, enough for GELU.
    s = np.sign(x)
    a = np.abs(x)
    t = 1 / (1 + 0.3275911 * a)
    y = 1 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t * np.exp(-a * a)
    return s * y


def gelu(x):
    return 0.5 * x * (1 + erf(x / 1.4142135623730951))


def norm(x, w, b):
    import numpy as np
    mean = x.mean(-1, keepdims=True)
    var = ((x - mean) ** 2).mean(-1, keepdims=True)
    return (x - mean) / np.sqrt(var + 1e-5) * w + b


def linear(x, w, prefix, bias=True):
    y = x @ w[prefix + ".weight"].T
    return y + w[prefix + ".bias"] if bias else y


def attend(q, k, v, heads, causal=False):
    import numpy as np
    n, d = q.shape
    m = k.shape[0]
    h = d // heads
    q = q.reshape(n, heads, h).transpose(1, 0, 2) * (h ** -0.5)
    k = k.reshape(m, heads, h).transpose(1, 2, 0)
    v = v.reshape(m, heads, h).transpose(1, 0, 2)
    scores = q @ k
    if causal:
        scores = scores + np.triu(np.full((n, m), -1e9, dtype=np.float32), m - n + 1)
    scores = np.exp(scores - scores.max(-1, keepdims=True))
    scores /= scores.sum(-1, keepdims=True)
    return (scores @ v).transpose(1, 0, 2).reshape(n, d)


def conv1d(x, w, b, stride):
    import numpy as np
    # x: (channels, time); kernel 3, padding 1.
    out_channels, in_channels, k = w.shape
    x = np.pad(x, ((0, 0), (1, 1)))
    steps = (x.shape[1] - k) // stride + 1
    cols = np.stack([x[:, i * stride:i * stride + k].reshape(-1) for i in range(steps)], axis=1)
    return w.reshape(out_channels, -1) @ cols + b[:, None]


def encode(model, mel):
    w, heads = model["w"], model["heads"]
    p = "model.encoder."
    x = gelu(conv1d(mel, w[p + "conv1.weight"], w[p + "conv1.bias"], 1))
    x = gelu(conv1d(x, w[p + "conv2.weight"], w[p + "conv2.bias"], 2)).T
    x = x + w[p + "embed_positions.weight"][: x.shape[0]]
    for i in range(model["layers"]):
        l = f"{p}layers.{i}."
        h = norm(x, w[l + "self_attn_layer_norm.weight"], w[l + "self_attn_layer_norm.bias"])
        a = attend(linear(h, w, l + "self_attn.q_proj"), linear(h, w, l + "self_attn.k_proj", False),
                   linear(h, w, l + "self_attn.v_proj"), heads)
        x = x + linear(a, w, l + "self_attn.out_proj")
        h = norm(x, w[l + "final_layer_norm.weight"], w[l + "final_layer_norm.bias"])
        x = x + linear(gelu(linear(h, w, l + "fc1")), w, l + "fc2")
    return norm(x, w[p + "layer_norm.weight"], w[p + "layer_norm.bias"])


def decode(model, audio):
    import numpy as np
    w, heads = model["w"], model["heads"]
    p = "model.decoder."
    mel = model["features"](audio, sampling_rate=RATE, return_tensors="np").input_features[0]
    memory = encode(model, mel.astype(np.float32))
    cross = []
    for i in range(model["layers"]):
        l = f"{p}layers.{i}.encoder_attn."
        cross.append((linear(memory, w, l + "k_proj", False), linear(memory, w, l + "v_proj")))
    tokens = list(PROMPT)
    keys = [np.zeros((0, memory.shape[1]), np.float32) for _ in range(model["layers"])]
    values = [np.zeros((0, memory.shape[1]), np.float32) for _ in range(model["layers"])]
    new = tokens
    out = []
    for step in range(MAX_TOKENS):
        start = len(tokens) - len(new)
        x = w[p + "embed_tokens.weight"][new] + w[p + "embed_positions.weight"][start:start + len(new)]
        for i in range(model["layers"]):
            l = f"{p}layers.{i}."
            h = norm(x, w[l + "self_attn_layer_norm.weight"], w[l + "self_attn_layer_norm.bias"])
            keys[i] = np.concatenate([keys[i], linear(h, w, l + "self_attn.k_proj", False)])
            values[i] = np.concatenate([values[i], linear(h, w, l + "self_attn.v_proj")])
            a = attend(linear(h, w, l + "self_attn.q_proj"), keys[i], values[i], heads, causal=True)
            x = x + linear(a, w, l + "self_attn.out_proj")
            h = norm(x, w[l + "encoder_attn_layer_norm.weight"], w[l + "encoder_attn_layer_norm.bias"])
            a = attend(linear(h, w, l + "encoder_attn.q_proj"), cross[i][0], cross[i][1], heads)
            x = x + linear(a, w, l + "encoder_attn.out_proj")
            h = norm(x, w[l + "final_layer_norm.weight"], w[l + "final_layer_norm.bias"])
            x = x + linear(gelu(linear(h, w, l + "fc1")), w, l + "fc2")
        last = norm(x[-1], w[p + "layer_norm.weight"], w[p + "layer_norm.bias"])
        logits = last @ w[p + "embed_tokens.weight"].T
        logits[model["suppress"]] = -np.inf
        if step == 0:
            logits[model["begin_suppress"]] = -np.inf
        token = int(np.argmax(logits))
        if token == END:
            break
        out.append(token)
        tokens.append(token)
        new = [token]
    return model["tokenizer"].decode(out, skip_special_tokens=True).strip()


def pieces(audio):
    """Cuts a long recording at its silences into pieces of at most WINDOW s."""
    import numpy as np
    window = RATE // 100
    loud = np.sqrt(np.convolve(audio ** 2, np.ones(window) / window, "same")[::window]) >= 0.01
    cuts, start = [], 0
    total = len(loud)
    while total - start > WINDOW * 100:
        end = start + int(WINDOW * 100)
        quiet = [i for i in range(end, start + 1000, -1) if not loud[i - 20:i + 1].any()]
        cut = quiet[0] - 10 if quiet else end
        cuts.append((start, cut))
        start = cut
    cuts.append((start, total))
    return [audio[a * window:b * window] for a, b in cuts]


def transcribe(path):
    import soundfile
    audio, rate = soundfile.read(path, dtype="float32")
    if rate != RATE:
        raise ValueError(f"{path}: {rate} Hz, not {RATE}")
    model = load()
    return " ".join(t for t in (decode(model, piece) for piece in pieces(audio)) if t)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("list")
    parser.add_argument("out")
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    paths = [line.strip() for line in open(args.list) if line.strip()]
    load()  # fetched once, before the workers start
    with ProcessPoolExecutor(max_workers=max(1, min(args.workers, 4))) as pool:
        texts = list(pool.map(transcribe, paths, chunksize=4))
    with open(args.out, "w", encoding="utf-8") as f:
        for text in texts:
            f.write(" ".join(text.split()) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
