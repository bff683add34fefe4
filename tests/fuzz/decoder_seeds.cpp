// Writes the seeds of the decoders' fuzz targets into a folder: the pictures
// and sounds that the hostile-package table loads (tests/content/
// damaged_assets.h), small, each whole or damaged in one way. scripts/fuzz
// runs it before the targets; nothing it writes is kept in the repository.
//
//   decoder_seeds FOLDER TONE.ogg TONE.flac

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/content/damaged_assets.h"
#include "tests/content/temp_dir.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: decoder_seeds FOLDER TONE.ogg TONE.flac\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
    };
    using namespace content_test;
    write("whole.png", wholePng());
    for (const DamagedFile& png : damagedPngs()) write(png.name, png.bytes);
    // A chunk that claims 2 GiB in a file of a few hundred bytes.
    write("claims_2gib_chunk.png", kPngSignature + ihdr(8, 8) + be32(0x7FFFFFFF) + "zzAz" + rgbaIdat(8, 8) + kPngEnd);
    const std::string ogg = readFile(argv[2]), flac = readFile(argv[3]);
    if (ogg.empty() || flac.empty()) {
        std::cerr << "decoder_seeds: cannot read the tones " << argv[2] << " and " << argv[3] << "\n";
        return 1;
    }
    for (const auto& [name, bytes] : soundSeeds(ogg, flac)) write(name, bytes);
    return 0;
}
