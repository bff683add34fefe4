#!/usr/bin/env bash
# Makes build/meter-venv, the Python that runs Whisper for speech-report
# --recognize (tools/dev/whisper_transcribe.py): numpy, safetensors, the
# tokenizers and transformers' feature extractor; no torch. The model,
# openai/whisper-base, is fetched by name from the Hugging Face hub on first use.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
venv="${COURSE_BUILD_DIR:-$root/build}/meter-venv"
[ -x "$venv/bin/python" ] || python3 -m venv "$venv"
"$venv/bin/pip" install --quiet numpy==2.4.6 safetensors==0.8.0 tokenizers==0.23.3 transformers==5.27.1 \
    huggingface_hub==2.8.0 soundfile
echo "setup_meter: $venv is ready"
