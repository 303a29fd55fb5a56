// Writes the seed corpus of every fuzz target: a few well-formed inputs, made by the writers the
// tests use (and, for the formats the program writes itself, by the program's own writers), so
// that fuzzing starts from inputs that reach deep into each parser. Run once by hand after a
// format changes, and the result committed:
//
//     build/fuzz/fuzz/velkor_fuzz_seeds fuzz/corpus port/input/defaults/input.cfg [<mods' MIPS program>]
//
// The optional program is the tests' cross-compiled mod program
// (build/<preset>/tests/runtime/mods/mod_program/mod_program): its kernels become a seed of real
// compiled code for the mod-code target.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "lantern/shaders/FullscreenVertexShader.h"
#include "lantern/shaders/RasterSpecializationVSFlat.h"
#include "lantern/shaders/RasterSpecializationVSSmooth.h"
#include "lantern/src/common/user_configuration.h"
#include "lantern/src/texture/texture_database.h"
#include "port/input/input_config_writer.h"
#include "port/input/n64_buttons.h"
#include "port/options/options_file.h"
#include "runtime/base/guest_memory.h"
#include "runtime/mods/mods_json.h"
#include "tests/support/formats/mod_builder.h"
#include "tests/support/formats/pack_writers.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/renderer/lantern_scene.h"
#include "tests/support/synthetic_game/gbi_writer.h"
#include "tests/support/synthetic_game/lzss_encoder.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Set once by main before the first seed function runs. Both seed overloads build their paths on
// it, so a seed written earlier would land relative to the working directory.
fs::path g_corpus;

// The base of the corpus: the folder is `target`, made on demand, and a file of the same name is
// replaced. Nothing is ever deleted there, so a seed that is renamed or dropped in the code stays
// on disk until removed by hand.
void seed(const char* target, const std::string& name, std::span<const std::uint8_t> bytes) {
    const fs::path folder = g_corpus / target;
    fs::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error, such as a full disk, to light while it can still be
    // reported; the stream's destructor would swallow it. A file that could not be opened ends
    // here too, since the stream is already in its failed state. Exiting keeps the seeds written
    // so far.
    if (!file.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
}

// Takes text and also binary data held in a std::string, such as PNG and zip files: the length
// comes from the view, so NUL bytes inside are kept. A plain literal ends at its first NUL.
void seed(const char* target, const std::string& name, std::string_view text) {
    seed(target, name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The parts are only views, often of temporaries built in the call itself. They live until the
// calling expression ends, and the bytes are copied before that, so the result owns its data.
Bytes join(std::initializer_list<std::span<const std::uint8_t>> parts) {
    Bytes bytes;
    for (std::span<const std::uint8_t> part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// ----- configuration files -----

void inputConfigSeeds(const fs::path& shippedDefaults) {
    std::ifstream shipped(shippedDefaults, std::ios::binary);
    seed("input_config", "shipped_defaults.cfg", std::string(std::istreambuf_iterator<char>(shipped), {}));

    using namespace velkor::input;
    InputConfiguration configuration;
    configuration.keyboard_port = 2;
    configuration.deadzone = 0.2f;
    // The same GUID as the `pad` profile below, so the port assignment names a device that a
    // profile in the file describes.
    configuration.assignments = {{"03000000de2800000112000000000000", 1}};
    InputProfile pad;
    pad.id = "pad";
    pad.guid = "03000000de2800000112000000000000";
    pad.display_name = "Test Pad";
    pad.controller_type = "n64";
    pad.stick_x = {true, 0, false};
    pad.stick_y = {true, 1, true};
    pad.sensitivity = 1.5f;
    pad.bindings[kButtonA] = {{BindingKind::button, 2}};
    pad.bindings[kButtonDUp] = {{BindingKind::hat, 0, kHatUp}};
    // Two bindings on one button, an axis and a button, so the written line has to carry a list.
    // Together with A and D-pad up, the three binding kinds button, hat and axis occur in this
    // profile.
    pad.bindings[kButtonZ] = {{BindingKind::axis, 4, 0, 1, 0.25f}, {BindingKind::button, 6}};
    InputProfile standard;
    standard.id = "standard";
    // The second profile takes the other side of the flags: a game controller, and disabled.
    standard.gamecontroller = true;
    standard.enabled = false;
    standard.bindings[kButtonStart] = {{BindingKind::button, 6}};
    configuration.profiles = {pad, standard};
    // Goes through the program's own writer, so running the tool again after a format change
    // brings this seed up to date without editing it.
    seed("input_config", "every_directive.cfg", write_input_config(configuration));
}

// The cheat settings file: the current form, the older one without its first line, the smallest
// file the loader takes, and one it refuses.
void cheatSettingsSeeds() {
    // A character's position is the cheat's number: "01" gives the rows cheat-0=0 and cheat-1=1.
    // The length of the string therefore fixes how many rows the file has.
    auto lines = [](const std::string& bits) {
        std::string text;
        for (std::size_t row = 0; row < bits.size(); ++row) {
            text += "cheat-" + std::to_string(row) + "=" + bits[row] + "\n";
        }
        return text;
    };
    seed("cheat_settings", "format_2.cfg", "cheat-preferences=2\nshow-cheat-menu=1\n" + lines("000000000000010001000"));
    seed("cheat_settings", "old_format.cfg", "show-cheat-menu=0\n" + lines("000000010000000010000"));
    seed("cheat_settings", "menu_only.cfg", "show-cheat-menu=1\n");
    seed("cheat_settings", "damaged.cfg", "show-cheat-menu=2\n");
}

void optionsSeeds() {
    // The process id in the name keeps two runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("velkor-seeds-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Makes a seed by a round trip through the disk: load from a name that does not exist yet in
    // the fresh folder, change, save, then copy the saved bytes into the corpus. save_options is
    // given no path, so the options have to carry the one they were loaded from. Each call needs a
    // name of its own, which is also the seed's name.
    auto saved = [&](const char* name, const std::function<void(velkor::options::Options&)>& change) {
        velkor::options::Options options = velkor::options::load_options(folder / name);
        change(options);
        velkor::options::save_options(options);
        std::ifstream file(folder / name, std::ios::binary);
        seed("options", name, std::string(std::istreambuf_iterator<char>(file), {}));
    };
    saved("defaults.json", [](velkor::options::Options&) {});
    saved("custom.json", [](velkor::options::Options& options) {
        options.uiScale = 1.25f;
        options.windowSize = 6;
        options.windowWidth = 1600;
        options.windowHeight = 900;
        options.refreshRate = 144;
        options.controllerPaks = {1, 0, 1, 0};
        options.fullscreen = true;
    });
    // Has to follow the last `saved` call, which still reads from the folder. recordSeeds later
    // builds the same path from the same process id, and finds it empty because of this removal.
    fs::remove_all(folder);
    // The first schema numbered the window-size presets differently.
    seed("options", "schema_1.json", R"({"schema": 1, "windowSize": 3, "vsync": false})");
}

void userConfigurationSeeds() {
    std::ostringstream defaults;
    // The configuration saves to a stream, so unlike the options it needs no temporary folder.
    Lantern::UserConfiguration().save(defaults);
    seed("user_configuration", "defaults.json", defaults.str());
    Lantern::UserConfiguration custom;
    // Each of the three Manual choices, for resolution, aspect ratio and refresh rate, is set
    // together with its own number, so mode and value appear side by side in the document.
    custom.resolution = Lantern::Resolution::Manual;
    custom.resolutionMultiplier = 3.5;
    custom.antialiasing = Lantern::Antialiasing::MSAA4X;
    custom.aspectRatio = Lantern::AspectRatio::Manual;
    custom.aspectTarget = 2.35;
    custom.refreshRate = Lantern::RefreshRate::Manual;
    custom.refreshRateTarget = 144;
    custom.developerMode = true;
    std::ostringstream written;
    custom.save(written);
    seed("user_configuration", "custom.json", written.str());
}

void textureDatabaseSeeds() {
    Lantern::TextureDatabase database;
    database.configuration.autoPath = Lantern::ReplacementAutoPath::Lantern;
    database.configuration.hashVersion = 4;
    Lantern::TextureDatabase::Texture byPath;
    // One texture is given by path and hash, the other by its two hashes without a path, so both
    // forms of entry are in the list.
    byPath.path = "ui/00000000000000bb.dds";
    byPath.hashes.lantern = "00000000000000bb";
    byPath.operation = Lantern::ReplacementOperation::Preload;
    Lantern::TextureDatabase::Texture byHash;
    byHash.hashes.lantern = "00000000000000aa";
    byHash.hashes.rice = "1234abcd#0#2";
    byHash.shift = Lantern::ReplacementShift::None;
    database.textures = {byPath, byHash};
    database.operationFilters = {{"ui/*", Lantern::ReplacementOperation::Stall}};
    database.shiftFilters = {{"*.png", Lantern::ReplacementShift::Half}};
    database.extraFiles = {"readme.txt"};
    nlohmann::json document;
    database.toJson(document);
    seed("texture_database", "lantern.json", document.dump(4));
    // The second seed is the same database with only the automatic path changed. The document is
    // filled again without being cleared, so its content depends on toJson replacing what the
    // first call stored.
    database.configuration.autoPath = Lantern::ReplacementAutoPath::Rice;
    database.toJson(document);
    seed("texture_database", "rice_names.json", document.dump(4));
}

// ----- replacement pack files -----

std::string pngOf(int width, int height, int channels) {
    // The cast comes first so that the whole product is computed in std::size_t and not in int.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * channels);
    // A repeatable pattern: the value wraps at 256, so the bytes run 0, 37, 74 and on to 222, then
    // 3 for i = 7 (259 - 256). As 37 is odd, a value returns only after 256 bytes.
    for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = std::uint8_t(i * 37);
    std::string bytes;
    // Captures nothing, so it converts to the plain function pointer the C library takes. The
    // string to fill travels through `context` instead, and appending lets the library deliver the
    // file in several pieces.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), std::size_t(size));
    };
    // The last argument is the distance between rows in bytes. Rows are packed without padding: a
    // 5 by 3 image with 3 channels has rows of 15 bytes and 45 bytes in all.
    stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(), width * channels);
    return bytes;
}

void packSeeds() {
    using test_support::DdsTestImage;
    const std::string rgba = test_support::writeDds({28, 8, 8, 4, true}, 1);
    // The four-character code is stored low byte first, so 0x31545844 becomes 0x44, 0x58, 0x54,
    // 0x31 in the file, which spells DXT1.
    const std::string bc1 = test_support::writeDds({71, 16, 16, 1, false, 0x31545844, 64, true}, 2);  // "DXT1"
    const std::string bc7 = test_support::writeDds({98, 8, 4, 2, true, 0, 128, true}, 3);
    seed("dds_header", "rgba8_mips.dds", rgba);
    seed("dds_header", "dxt1_legacy.dds", bc1);
    seed("dds_header", "bc7.dds", bc7);

    // Kept in a variable because the archive below holds the same picture, as it holds the `rgba`
    // DDS file above.
    const std::string rgbaPng = pngOf(4, 4, 4);
    seed("png_decoding", "rgba.png", rgbaPng);
    seed("png_decoding", "rgb.png", pngOf(5, 3, 3));
    seed("png_decoding", "grey_alpha.png", pngOf(2, 7, 2));

    nlohmann::json database;
    Lantern::TextureDatabase().toJson(database);
    // Mixes stored and deflated members in one archive and puts the DDS file in a subfolder, so a
    // reader meets both storage methods and a nested name.
    seed("zip_pack", "stored_and_deflate.ltz",
         test_support::writeZip({test_support::storedEntry("lantern.json", database.dump()),
                                 test_support::deflateEntry("00000000000000aa.png", rgbaPng),
                                 test_support::storedEntry("ui/00000000000000bb.dds", rgba)}));
    // The database lies one level down, after an entry for the folder itself, which has a name
    // ending in a slash and no content.
    seed("zip_pack", "folder_inside.ltz",
         test_support::writeZip({test_support::storedEntry("pack/", ""),
                                 test_support::deflateEntry("pack/lantern.json", database.dump(2))}));
}

// ----- controller pak and the PIF exchange -----

// A PIF block with one accessory read (or write) on channel `channel` and end marks after it.
Bytes accessoryBlock(int channel, bool read, std::uint16_t address) {
    // The fill value is the end mark, so whatever the entry does not overwrite already ends the
    // block.
    Bytes block(64, 0xFE);
    std::size_t at = std::size_t(channel);
    // A zero length byte skips one channel. For channel 2 the bytes 0 and 1 are zero and the entry
    // starts at byte 2.
    for (std::size_t i = 0; i < at; i++) block[i] = 0;
    // Bytes to send, then bytes to receive. A read sends the command and a two-byte address (3)
    // and gets 32 data bytes and a checksum (33); a write sends those 3 plus 32 data bytes (35)
    // and gets the checksum alone (1). Either way the entry takes 38 bytes with its two lengths,
    // so even on channel 3 it ends at byte 40, well before byte 63.
    block[at] = read ? 3 : 35;
    block[at + 1] = read ? 33 : 1;
    block[at + 2] = read ? 0x02 : 0x03;
    block[at + 3] = std::uint8_t(address >> 8);
    block[at + 4] = std::uint8_t(address);
    // For a read these are placeholders that the reply overwrites; for a write they are the data,
    // 0 to 31. The entry's last byte, where the checksum is returned, keeps the 0xFE of the fill.
    for (std::size_t i = 0; i < 32; i++) block[at + 5 + i] = std::uint8_t(read ? 0xFF : i);
    // The last byte asks the PIF to run the block. The Controller Pak target checks that the
    // exchange has set it back to zero.
    block[63] = 1;
    return block;
}

// Status and a button read on every channel.
Bytes controllerBlock() {
    Bytes block(64, 0xFE);
    std::size_t at = 0;
    for (int channel = 0; channel < 4; channel++) {
        // One byte to send, four to receive, the command that reads buttons and stick, and four
        // placeholders for the reply. Four such entries of 7 bytes fill bytes 0 to 27; the end
        // marks start at byte 28.
        const std::uint8_t entry[] = {1, 4, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
        std::memcpy(block.data() + at, entry, sizeof(entry));
        at += sizeof(entry);
    }
    block[63] = 1;
    return block;
}

void pakSeeds() {
    using namespace test_support::pak_format;
    PakWriter blank;
    PakWriter withNote;
    Note note;
    note.game_code = 0x4E565A45;  // "NVZE"
    note.company = 0x3031;
    // Copies the four letters without the terminating NUL; the rest of the name stays as Note
    // initialises it.
    std::memcpy(note.name.data(), "SAVE", 4);
    // Not a whole number of the pak's 256-byte pages: 600 bytes fill two and reach 88 bytes into a
    // third, so the note needs a chain of pages.
    note.data = Bytes(600, 0x5A);
    withNote.add_note(note);

    // The order is the one the target cuts its input by: the first 64 bytes are the command block,
    // and what follows is the pak file. The block must therefore be exactly 64 bytes long.
    seed("controller_pak", "read_id_block.bin", join({accessoryBlock(0, true, 0x0020), blank.bytes()}));
    // A write, so the target's comparison of the file on disk with the image has a change to find:
    // 32 bytes counting from 0 go to 0x0300, over the start of the directory.
    seed("controller_pak", "write_directory.bin", join({accessoryBlock(0, false, 0x0300), withNote.bytes()}));
    seed("controller_pak", "status_and_buttons.bin", join({controllerBlock(), withNote.bytes()}));

    const Bytes devices = {0x00, 0x00, 0x00, 0x00, 0x05, 0x03, 0x05, 0x01};  // probes, then channel devices
    // The first four pages are enough here: the blocks below reach 0x0100 to 0x011F and 0x0060 to
    // 0x007F, both far under 1024. It also keeps the inputs small.
    const Bytes smallPak(withNote.bytes().begin(), withNote.bytes().begin() + 1024);
    seed("pif_exchange", "controllers.bin", join({controllerBlock(), devices}));
    seed("pif_exchange", "pak_read.bin", join({accessoryBlock(2, true, 0x0100), devices, smallPak}));
    seed("pif_exchange", "pak_write.bin", join({accessoryBlock(0, false, 0x0060), devices, smallPak}));
    // 0x8000 is the first address past the pak's 32 KiB of storage, so the write concerns no pak
    // data and the input ends after the devices.
    seed("pif_exchange", "rumble_probe.bin", join({accessoryBlock(1, false, 0x8000), devices}));
}

// ----- the ROM decoders -----

void decoderSeeds() {
    const Bytes code = test_support::fabricated_code(3000, 7);
    Bytes text = bytesOf("the quick brown fox jumps over the lazy dog; the lazy dog sleeps. ");
    for (int i = 0; i < 4; i++) text.insert(text.end(), text.begin(), text.end());
    seed("lzss_decoder", "code.lzss", test_support::lzss_encode(code));
    seed("lzss_decoder", "text.lzss", test_support::lzss_encode(text));
    test_support::LzssWriter handMade;
    // The literals have to come first, since a reference copies from output that has already been
    // produced.
    for (std::uint8_t byte : {1, 2, 3}) handMade.literal(byte);
    handMade.reference(3, 4);
    seed("lzss_decoder", "reference.lzss", handMade.finish());

    // The inflate target looks at the lowest bit of its first byte: 0 puts the stream in the ROM,
    // 1 in guest memory. The LZSS target has no such byte, so its seeds above are the bare
    // streams.
    const Bytes fromRom = {0};
    const Bytes fromMemory = {1};
    seed("inflate", "rom_dynamic.bin", join({fromRom, test_support::raw_deflate(code, 9)}));
    // Compression level 0 gives stored blocks, and the strategy 4 below forces the fixed code
    // tables. With the two seeds of code, the block kinds of DEFLATE are covered.
    seed("inflate", "rom_stored.bin", join({fromRom, test_support::raw_deflate(text, 0)}));
    seed("inflate", "memory_fixed.bin", join({fromMemory, test_support::raw_deflate(text, 9, 4)}));  // Z_FIXED
    seed("inflate", "memory_dynamic.bin", join({fromMemory, test_support::raw_deflate(code, 6)}));
}

// ----- the renderer's own inputs -----

void spirvSeeds() {
    // Shows the module's words as bytes without copying them, in the byte order of the machine the
    // tool runs on. The view is only good while the array lives, which holds for the shader arrays
    // passed here.
    auto words = [](std::span<const std::uint32_t> module) {
        return std::span(reinterpret_cast<const std::uint8_t*>(module.data()), module.size_bytes());
    };
    seed("spirv_specializer", "raster_vertex_flat.spv", words(RasterSpecializationVSFlat));
    seed("spirv_specializer", "raster_vertex_smooth.spv", words(RasterSpecializationVSSmooth));
    seed("spirv_specializer", "fullscreen_vertex.spv", words(FullscreenVertexShader));
}

// The display-list target's input: the family byte, then the words of the list `written`.
void displayListSeed(const char* name, std::uint8_t family, const std::uint8_t* rdram,
                     const test_support::GbiWriter& written) {
    // The target takes the low seven bits as an index into its table of microcodes and the top bit
    // as the sign of a raw RDP list, so this number has to follow the order of that table.
    Bytes input = {family};
    // The commands are read back from guest memory between the writer's start and its cursor, so a
    // list must be turned into a seed before anything else writes over it.
    for (std::uint32_t at = written.start(); at < written.cursor(); at += 4) {
        const std::uint32_t word = runtime::mem_u32(rdram, runtime::kGuestMemoryBase + at);
        // High byte first, as the target puts its words together again: 0x12345678 is stored as 12
        // 34 56 78.
        for (int shift : {24, 16, 8, 0}) input.push_back(std::uint8_t(word >> shift));
    }
    seed("display_list", name, input);
}

void displayListSeeds() {
    namespace area = test_support::scene;
    using namespace test_support;
    LanternScene scene;
    GbiWriter triangles = scene.frameSetUp();
    // Eight vertices are loaded from slot 0, so the triangles may use the indices 0 to 7. The
    // target lays the same input at the sub-list's address, so the call enters a copy of this very
    // list, which holds the same call again.
    triangles.geometryMode(0, kGZBuffer)
        .vertex(area::kVertices, 8, 0)
        .triangle(0, 1, 2)
        .triangles({3, 4, 5}, {5, 6, 7})
        .call(area::kSubList)
        .fullSync()
        .end();
    displayListSeed("f3dex2_triangles.bin", 0, scene.rdram(), triangles);

    GbiWriter textured = scene.list();
    // A 32 by 32 texture of 16-bit texels drawn at its own size. The block load ends at texel 1023
    // (32 * 32 - 1). Positions carry two fraction bits, hence the shifts by 2: the rectangle runs
    // from 10 to 42, which is 32 pixels. The steps carry ten, so 1 << 10 moves one texel per
    // pixel.
    textured.colorImage(0, 2, 320, area::kColorImage)
        .texture(0x8000, 0x8000, 0, 0, true)
        .textureImage(0, 2, 32, area::kTexture)
        .setTile(0, 2, 8, 0, 7)
        .loadBlock(7, 0, 0, 1023, 0x100)
        .setTile(0, 2, 8, 0, 0, 0, 0, 5, 0, 0, 5, 0)
        .tileSize(0, 0, 0, 31 << 2, 31 << 2)
        .combine(0x127E24, 0xFFFFF3F9)
        .otherMode(0x00102CF0, 0x00504240)
        .texRect(10 << 2, 10 << 2, 42 << 2, 42 << 2, 0, 0, 0, 1 << 10, 1 << 10)
        .fillColor(0xFFFF)
        .fillRect(0, 0, 16, 16)
        .pipeSync()
        .fullSync()
        .end();
    displayListSeed("f3dex2_textured.bin", 0, scene.rdram(), textured);

    GbiWriter background = scene.list();
    // Both raw commands point at the texture area. The target fills that area with its own input,
    // so what they read there as their data is this list's words.
    background.colorImage(0, 2, 320, area::kColorImage)
        .scissor(0, 0, 0, 320 << 2, 240 << 2)
        .raw(0x0A000000, area::kTexture)
        .raw(0x09000000, area::kTexture)
        .fullSync()
        .end();
    displayListSeed("s2dex2_background.bin", 1, scene.rdram(), background);

    GbiWriter rdp = scene.list();
    // No end command here: the target hands a raw RDP list to the interpreter with a start and an
    // end pointer, so its length alone bounds it.
    rdp.colorImage(0, 2, 320, area::kColorImage)
        .scissor(0, 0, 0, 320 << 2, 240 << 2)
        .fillColor(0x12345678)
        .fillRect(0, 0, 100, 100)
        .fullSync();
    displayListSeed("rdp_list.bin", 0x80, scene.rdram(), rdp);
}

}  // namespace

// ----- mods -----

std::string modManifest(const std::string& id, const std::function<void(test_support::ManifestSpec&)>& change) {
    // Starts from the tests' manifest for `id` and lets the caller change only what its seed is
    // about, so the rest of the document stays valid.
    test_support::ManifestSpec spec = test_support::manifest_of(id);
    change(spec);
    return test_support::manifest_json(spec);
}

// One option of each type, with Number in a whole and a fractional form. "whole" depends on
// "flag", which is declared after it, and "text" on a value of "mode". The option files in
// recordSeeds set these ids, so renaming one here means changing it there.
constexpr const char* kEveryOptionType = R"({"options": [
    {"id": "mode", "name": "Mode", "type": "Enum", "options": ["Low", "High", "Turbo"], "default": "high"},
    {"id": "whole", "name": "Whole", "type": "Number", "min": -10, "max": 10, "step": 1, "precision": 0,
     "default": 3, "disabled_from": {"id": "flag", "matches": [true]}},
    {"id": "fraction", "name": "Fraction", "type": "Number", "precision": 2, "percent": true, "default": 0.5},
    {"id": "flag", "name": "Flag", "type": "Bool", "default": false},
    {"id": "text", "name": "Text", "type": "String", "default": "hello",
     "hidden_from": {"id": "mode", "matches": ["Turbo"]}}]})";

void manifestSeeds() {
    seed("mod_manifest", "minimal.json", modManifest("minimal", [](auto&) {}));
    seed("mod_manifest", "dependencies.json", modManifest("needs", [](test_support::ManifestSpec& spec) {
             spec.dependencies = {"provider:1.2.0", "other"};
             spec.optional_dependencies = {"extra:2.0.0-beta"};
             spec.enabled_by_default = false;
             spec.custom_gamemode = true;
         }));
    seed("mod_manifest", "options.json",
         modManifest("tuned", [](test_support::ManifestSpec& spec) { spec.config_schema_json = kEveryOptionType; }));
    seed("mod_manifest", "native_libraries.json", modManifest("native", [](test_support::ManifestSpec& spec) {
             spec.native_libraries = {{"native_mod", {"double_it", "halve_it"}}};
             spec.version = "3.1.4-rc.2";
         }));
    // The id holds a path separator and a step to the parent folder, for code that would build a
    // folder name from it.
    seed("mod_manifest", "id_leaving_its_folder.json", modManifest("../escape", [](test_support::ManifestSpec&) {}));
}

// A code image and its symbol file written field by field: a counting loop, a function that calls
// it and an import, one that reads the data section through a high and low half, and one that
// raises the mod's event; the mod exports two of them and listens to its own event.
test_support::ModCode handWrittenCode() {
    // The offsets matter, because the function table and the relocations below refer to them: 9,
    // 9, 5 and 7 words end at 0x24, 0x48, 0x5C and 0x78, and two words of padding bring the data
    // to 0x80. The first function adds a0 to v0 and counts it down until it is zero, so 3 gives 3
    // + 2 + 1 = 6.
    const std::uint32_t words[] = {
        // 0x00: sum of a0 down to 1
        0x00001021, 0x10800005, 0x00000000, 0x00441021, 0x2484FFFF, 0x1000FFFB, 0x00000000, 0x03E00008, 0x00000000,
        // 0x24: calls the loop (at 0x80400000), then the import with its result
        0x27BDFFE8, 0xAFBF0014, 0x0C100000, 0x00000000, 0x0C000000, 0x00402021, 0x8FBF0014, 0x03E00008, 0x27BD0018,
        // 0x48: the first word of the data section
        0x3C040000, 0x24840000, 0x8C820000, 0x03E00008, 0x00000000,
        // 0x5C: raises the mod's event
        0x27BDFFE8, 0xAFBF0014, 0x0C000000, 0x00000000, 0x8FBF0014, 0x03E00008, 0x27BD0018,
        // 0x78: padding, then the data section at 0x80
        0x00000000, 0x00000000, 0x12345678, 0x9ABCDEF0, 0x00000001, 0x00000002};
    test_support::ModCode code;
    for (std::uint32_t word : words) {
        // MIPS code for this machine is big-endian, so the high byte goes first.
        for (int shift : {24, 16, 8, 0}) code.binary.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    test_support::SymbolFileSpec::Section text;
    // 0x80400000, the address already encoded in the call to the loop: 0x0C100000 holds the target
    // divided by 4, 0x100000, which is 0x400000 within the segment.
    text.vram = 0x80000000u + 0x400000u;
    text.size = 0x78;
    // Start and size of each function. They follow each other without a gap, and the last ends at
    // 0x5C + 0x1C = 0x78, the section's size.
    text.functions = {{0x00, 0x24}, {0x24, 0x24}, {0x48, 0x14}, {0x5C, 0x1C}};
    const std::uint32_t local = test_support::kLocalSection;
    // The first number is the offset of the instruction to patch, the second the MIPS relocation
    // type: 4 for a jump target, 5 and 6 for the high and low half of an address. The two halves
    // at 0x48 and 0x4C must name the same target. modCodeSeeds replaces the entry at index 1, so
    // the order counts too.
    text.relocations = {{0x2C, 4, 0x00, local | 0},
                        {0x34, 4, 0, test_support::kImportTarget},
                        {0x48, 5, 0x04, local | 1},
                        {0x4C, 6, 0x04, local | 1},
                        {0x64, 4, 0, test_support::kEventTarget}};
    test_support::SymbolFileSpec::Section data;
    // The address keeps the same distance of 0x80 from the code as the bytes have in the image.
    // Four words are stored; the 0x10 bytes of bss after them take no room in the image.
    data.rom_offset = 0x80;
    data.vram = text.vram + 0x80;
    data.size = 0x10;
    data.bss_size = 0x10;
    code.symbols.sections = {text, data};
    // Entries refer to each other by position: the import uses dependency 0, "*", the event
    // listened to uses dependency 1, ".", and the exports name functions 0 and 1 of the code
    // section. Reordering a list changes what the numbers in the others mean.
    code.symbols.dependencies = {"*", "."};
    code.symbols.imports = {{"game_scale", 0}};
    code.symbols.events = {"tick"};
    code.symbols.dependency_events = {{"tick", 1}};
    code.symbols.callbacks = {{0, 2}};
    code.symbols.exports = {{"sum_down", 0}, {"call_both", 1}};
    return code;
}

// The mod-code target's input: the symbol file's length (big-endian), the file, the code image.
Bytes modCodeInput(const test_support::ModCode& code, std::uint32_t version = 1) {
    // Written first, since its length has to stand before it. The code image needs no length of
    // its own: it is whatever remains.
    const Bytes symbols = test_support::write_symbol_file(code.symbols, version);
    const auto length = static_cast<std::uint32_t>(symbols.size());
    const Bytes prefix = {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                          std::uint8_t(length)};
    return join({prefix, symbols, code.binary});
}

void modCodeSeeds(const char* modProgram) {
    // The base of the hand-written seeds. Each variant copies it and changes one thing, so two
    // seeds differ only in the feature they are named for.
    const test_support::ModCode code = handWrittenCode();
    seed("mod_code", "hand_written.bin", modCodeInput(code));
    test_support::ModCode replacing = code;
    replacing.symbols.replacements = {{0, 0x1000, 0x80000400u, 0}};
    seed("mod_code", "replaces.bin", modCodeInput(replacing));
    test_support::ModCode hooking = code;
    hooking.symbols.hooks = {{1, 0x1000, 0x80000410u, 1}};
    seed("mod_code", "hooks.bin", modCodeInput(hooking));
    test_support::ModCode game_reference = code;
    // Index 1 is the call at 0x34, which went to the import. It now points into section 0x1000,
    // the number the replacement and the hook above also use, and no longer carries the mark of a
    // local section.
    game_reference.symbols.sections[0].relocations[1] = {0x34, 4, 0x10, 0x1000};
    seed("mod_code", "game_reference.bin", modCodeInput(game_reference));
    seed("mod_code", "symbol_file_version_2.bin", modCodeInput(code, 2));
    // Without the program the compiled seed is left out, and one from an earlier run stays in the
    // corpus as it was.
    if (modProgram == nullptr) return;
    const test_support::MipsElf program = test_support::MipsElf::read(modProgram);
    test_support::ElfModSpec kernels;
    kernels.sections = {".kernels_text", ".kernels_data", ".kernels_bss"};
    // Ties the names in the compiled program to the mod's own: on the left the symbol, on the
    // right the dependency and the name it stands for there.
    kernels.imports = {{"game_scale", {"*", "game_scale"}}, {"provider_twice", {"*", "provider_twice"}}};
    kernels.events = {{"raise_tick", "tick"}};
    kernels.callbacks = {{"mod_on_tick", ".", "tick"}};
    seed("mod_code", "compiled_kernels.bin", modCodeInput(test_support::mod_code_from_program(program, kernels)));
}

std::string archiveOf(const test_support::ModFiles& files, bool deflated) {
    std::vector<test_support::ZipTestEntry> entries;
    for (const auto& [name, bytes] : files) {
        // A view into `files`, which the caller keeps alive until the finished archive is
        // returned.
        const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        entries.push_back(deflated ? test_support::deflateEntry(name, content)
                                   : test_support::storedEntry(name, content));
    }
    return test_support::writeZip(entries);
}

void archiveSeeds() {
    using test_support::bytes_of;
    const test_support::ModFiles manifestOnly = {{"mod.json", bytes_of(modManifest("plain", [](auto&) {}))}};
    seed("mod_archive", "manifest_only.nrm", archiveOf(manifestOnly, false));
    seed("mod_archive", "code_mod_deflated.nrm",
         archiveOf(test_support::code_mod_files(test_support::manifest_of("coded"), handWrittenCode()), true));
    const Bytes rom(256, 0x11);
    // The patch in the archive is made from two images of 256 bytes that differ only in byte 7.
    Bytes patched = rom;
    patched[7] = 0x22;
    seed("mod_archive", "rom_patch.nrm",
         archiveOf({{"mod.json", bytes_of(modManifest("patcher", [](auto&) {}))},
                    {"patch.bps", test_support::encode_bps(rom, patched)}},
                   false));
    seed("mod_archive", "options_and_thumbnail.nrm",
         archiveOf({{"mod.json", bytes_of(modManifest("pictured",
                                                      [](test_support::ManifestSpec& spec) {
                                                          spec.config_schema_json = kEveryOptionType;
                                                      }))},
                    {"thumb.png", bytesOf(pngOf(4, 4, 4))}},
                   true));
}

void recordSeeds() {
    const fs::path folder = fs::temp_directory_path() / ("velkor-seeds-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Checked because the file is read back next: a failed write would otherwise end up as an
    // empty seed.
    if (!runtime::mods::write_mods_json(folder / "mods.json", "race", {"alpha", "gamma"}, {"gamma", "beta", "alpha"})) {
        std::fprintf(stderr, "Cannot write %s\n", (folder / "mods.json").c_str());
        std::exit(1);
    }
    std::ifstream file(folder / "mods.json", std::ios::binary);
    seed("mod_records", "mods.json", std::string(std::istreambuf_iterator<char>(file), {}));
    fs::remove_all(folder);
    // Written by hand with the ids of kEveryOptionType and a value of the right type for each. The
    // adjacent literals are joined into one document.
    seed("mod_records", "option_file.json",
         R"({"mod_id": "fuzzed", "mod_version": "1.2.3", "runtime_version": "1.0.0", "storage": )"
         R"({"mode": "Turbo", "whole": 7, "fraction": 2.25, "flag": true, "text": "hello"}})");
    seed("mod_records", "option_file_of_another_mod.json",
         R"({"mod_id": "other", "storage": {"mode": "Low", "flag": false}})");
    // Well-formed JSON whose values have the wrong types, such as a number for "mode" and a string
    // for "whole". It holds the keys of an option file and of the mods file together, so one seed
    // suits a reader of either.
    seed("mod_records", "wrong_shapes.json",
         R"({"mod_id": "fuzzed", "storage": {"mode": 2, "whole": "7", "flag": "yes"}, )"
         R"("enabled_mods": ["a", 3], "mod_order": "a", "latest_game_mode": 5})");
}

// The BPS target's input: the source's length (two bytes, low first), the source, the patch.
void bpsSeeds() {
    Bytes source(200);
    // Wraps at 256 and, as 7 is odd, repeats a value only after 256 bytes. The 200 bytes are thus
    // all different, and a stretch found in a target has one place in the source.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    auto input = [&](const Bytes& target) {
        // 200 is stored as C8 00. The target reads the two bytes in that order and cuts the source
        // off by them, so the length must match the bytes that follow.
        const Bytes length = {std::uint8_t(source.size()), std::uint8_t(source.size() >> 8)};
        return join({length, source, test_support::encode_bps(source, target)});
    };
    seed("bps_patch", "identical.bin", input(source));
    Bytes edited = source;
    edited[3] ^= 0xFF;
    edited[150] ^= 0x0F;
    seed("bps_patch", "edited.bin", input(edited));
    Bytes grown = source;
    grown.insert(grown.end(), 64, 0xEE);
    // Brings byte 50 to the front: the target then holds source bytes 50 to 199, the 64 new bytes,
    // and source bytes 0 to 49, 264 in all. The source's content is there, but at other offsets,
    // and the output is longer than the source.
    std::rotate(grown.begin(), grown.begin() + 50, grown.end());
    seed("bps_patch", "grown_and_moved.bin", input(grown));
    // Source bytes 20 to 89, a target of 70 bytes that starts inside the source.
    seed("bps_patch", "shrunk.bin", input(Bytes(source.begin() + 20, source.begin() + 90)));
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "Usage: %s <corpus folder> <shipped defaults/input.cfg> [<mods' MIPS program>]\n",
                     argv[0]);
        // Tells a wrong command line apart from a seed that could not be written, which exits with
        // 1.
        return 2;
    }
    g_corpus = argv[1];
    inputConfigSeeds(argv[2]);
    optionsSeeds();
    cheatSettingsSeeds();
    userConfigurationSeeds();
    textureDatabaseSeeds();
    packSeeds();
    pakSeeds();
    decoderSeeds();
    spirvSeeds();
    displayListSeeds();
    manifestSeeds();
    // The program is the optional fourth argument; a null pointer tells modCodeSeeds to leave out
    // the compiled seed.
    modCodeSeeds(argc == 4 ? argv[3] : nullptr);
    archiveSeeds();
    recordSeeds();
    bpsSeeds();
    return 0;
}
