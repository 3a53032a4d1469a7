// The resources linked into the program: every bitmap, scaled picture, sound, menu, dialog
// template, icon and cursor is there under its identifier, in the format and size the code
// relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

#include "res/resource.h"

namespace {

// The raw bytes of a resource of this module, empty when it is missing.
std::vector<uint8_t> ResourceBytes(LPCSTR type, int id) {
  // A null name means the executable of the current process, so the tests examine the resources
  // linked into the test program itself.
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (info == nullptr)
    return {};
  // Neither the handle nor the locked pointer has to be released: resource data stays mapped as
  // long as its module is loaded. The bytes are copied into a vector so that the parsers below can
  // check offsets against a size.
  HGLOBAL loaded = LoadResource(module, info);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr)
    return {};
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(module, info));
}

// Copies the value out instead of casting a pointer, because fields in these file formats may lie
// at offsets that are not aligned for T. There is no bounds check: the caller must know that
// offset + sizeof(T) lies within the bytes. Values are taken in the machine's own little-endian
// order, which BMP, WAVE and dialog templates share; PNG needs ReadBigEndian32.
template <typename T>
T Read(const std::vector<uint8_t>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// What one bitmap must look like. The height counts all rows of the picture, so for the ball it
// covers the whole strip of frames, and paletteEntries is 0 for a bitmap that stores its colours
// directly.
struct BitmapCase {
  int id;
  int width;
  int height;
  int bitsPerPixel;
  int paletteEntries;
};

// GoogleTest finds this overload by argument lookup and prints the identifier in place of a dump
// of the structure's bytes.
void PrintTo(const BitmapCase& c, std::ostream* os) {
  *os << "bitmap " << c.id;
}

class BitmapResourceTest : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapResourceTest, IsAnUncompressedBottomUpDibOfItsSizeAndDepth) {
  const BitmapCase& c = GetParam();
  std::vector<uint8_t> bytes = ResourceBytes(MAKEINTRESOURCEA(2) /* RT_BITMAP */, c.id);
  ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(bytes, 0);
  EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(header.biWidth, c.width);
  EXPECT_EQ(header.biHeight, c.height);  // positive: rows stored bottom-up
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, c.bitsPerPixel);
  EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  // A biClrUsed of 0 means a full palette at 8 bits or fewer, so 8 bits give 1 << 8 = 256 entries.
  // Above 8 bits it means no palette, and the 0 is taken as it is.
  int entries = header.biClrUsed != 0 || c.bitsPerPixel > 8 ? static_cast<int>(header.biClrUsed)
                                                            : 1 << c.bitsPerPixel;
  EXPECT_EQ(entries, c.paletteEntries);
  // Rows are padded to a multiple of four bytes. The backboard, 187 pixels at 8 bits, takes (1496
  // + 31) / 32 * 4 = 188 bytes a row; the scoreboard, 49 pixels at 24 bits, takes 148 for its 147
  // bytes of colour.
  size_t stride = (static_cast<size_t>(c.width) * c.bitsPerPixel + 31) / 32 * 4;
  // Header, palette and rows must account for the whole resource, so both a cut picture and
  // trailing bytes fail. For the backboard that is 40 + 1024 + 188 * 134 = 26256.
  EXPECT_EQ(bytes.size(), header.biSize + 4 * entries + stride * c.height);
}

// Width and height of 0 without LR_DEFAULTSIZE ask for the size stored in the resource, so nothing
// is stretched and the dimensions can be compared directly.
TEST_P(BitmapResourceTest, LoadsAtItsNaturalSizeAsTheProgramLoadsIt) {
  const BitmapCase& c = GetParam();
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info = {};
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, c.width);
  EXPECT_EQ(info.bmHeight, c.height);
  DeleteObject(bitmap);

  // The second load keeps the bitmap as a DIB section. Unlike the first, which may be converted to
  // the display's format, it preserves the stored colour depth, so the depth is compared only
  // here.
  HBITMAP section = static_cast<HBITMAP>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(section, nullptr);
  DIBSECTION dib = {};
  // GetObject fills a whole DIBSECTION only for a bitmap that is one; for an ordinary bitmap it
  // returns the smaller size of BITMAP, and this assertion fails.
  ASSERT_EQ(GetObjectA(section, sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBmih.biWidth, c.width);
  EXPECT_EQ(dib.dsBmih.biBitCount, c.bitsPerPixel);
  DeleteObject(section);
}

INSTANTIATE_TEST_SUITE_P(AllBitmaps,
                         BitmapResourceTest,
                         ::testing::Values(BitmapCase{IDB_BALL, 50, 350, 8, 256},
                                           BitmapCase{IDB_BACKBOARD, 187, 134, 8, 256},
                                           BitmapCase{IDB_NET, 83, 76, 8, 256},
                                           BitmapCase{IDB_SPLASH, 401, 300, 8, 256},
                                           BitmapCase{IDB_SCOREBOARD, 49, 35, 24, 0}));

// Every resource of the module, by type and name, with the languages it is there in.
struct ResourceEntry {
  std::string type;  // "#n" for an integer type or name, as the resource functions write them
  std::string name;
  // Empty when CollectName adds the entry; CollectLanguage then appends to it.
  std::vector<LANGID> languages;
};

// An integer identifier travels in the pointer itself, with the high bits zero, and must not be
// read as text. Type 2 thus becomes "#2", while a real string such as "WAVE" is copied unchanged.
std::string ResourceKey(LPCSTR key) {
  return IS_INTRESOURCE(key) ? "#" + std::to_string(LOWORD(reinterpret_cast<UINT_PTR>(key))) : key;
}

// Writes to the last entry of the vector, which is the right one only because CollectName adds its
// entry immediately before it starts this enumeration. Returning TRUE asks for the next language.
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR entries) {
  reinterpret_cast<std::vector<ResourceEntry>*>(entries)->back().languages.push_back(language);
  return TRUE;
}

BOOL CALLBACK CollectName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR entries) {
  auto* all = reinterpret_cast<std::vector<ResourceEntry>*>(entries);
  // The entry has to be in the vector before the languages are enumerated, since CollectLanguage
  // reaches it through back().
  all->push_back({ResourceKey(type), ResourceKey(name), {}});
  EnumResourceLanguagesA(module, type, name, CollectLanguage, entries);
  return TRUE;
}

// Outermost of three nested enumerations: type, then name, then language. All of them receive the
// address of the test's vector through the LONG_PTR, which stays valid because the enumeration
// functions call back before they return.
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR entries) {
  EnumResourceNamesA(module, type, CollectName, entries);
  return TRUE;
}

TEST(ResourceLanguageTest, EveryResourceIsInEnglishUnitedStatesOnly) {
  std::vector<ResourceEntry> entries;
  ASSERT_TRUE(EnumResourceTypesA(GetModuleHandleA(nullptr), CollectType,
                                 reinterpret_cast<LONG_PTR>(&entries)));
  // Keys in the form type/name built by ResourceKey. The list is a minimum: resources beyond it,
  // such as the PNG pictures, are allowed, but their language is checked in the loop like that of
  // the others.
  const std::string expected[] = {"#2/#103",   "#2/#105",   "#2/#106",   "#2/#107",   "#2/#117",
                                  "WAVE/#109", "WAVE/#110", "WAVE/#112", "WAVE/#113", "WAVE/#114",
                                  "#4/#115",   "#5/#108",   "#14/#101",  "#12/#102"};
  std::vector<std::string> found;
  for (const ResourceEntry& entry : entries) {
    found.push_back(entry.type + "/" + entry.name);
    // Comparing whole vectors demands exactly one language, so a second translation of the same
    // resource fails as surely as a wrong one.
    EXPECT_EQ(entry.languages, std::vector<LANGID>{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)})
        << found.back();
  }
  for (const std::string& resource : expected)
    EXPECT_NE(std::find(found.begin(), found.end(), resource), found.end()) << resource;
}

// The pictures drawn for the larger scale steps: a PNG resource per picture and step, under the
// bitmap's identifier times 100 plus the step / 25, sized as the program sizes its windows at that
// step (MulDiv of every 100 % length). Steps above 300 % double the picture of half the step.
constexpr int kDrawnSteps[] = {125, 150, 175, 200, 225, 250, 300};
// At 100 % the bitmap itself serves. The others are twice a drawn step: 350 is 2 * 175, 400 is 2 *
// 200, 450 is 2 * 225 and 500 is 2 * 250. A step added here needs its half in kDrawnSteps.
constexpr int kStepsWithoutPicture[] = {100, 350, 400, 450, 500};

// Identifier 103 at 125 % gives 10300 + 5 = 10305. The percentage must be a multiple of 25, or the
// division would map it onto a lower step. The largest step, 500, adds 20, well below the 100 that
// separates two bitmaps.
int ScaledPictureId(int bitmapId, int percent) {
  return bitmapId * 100 + percent / 25;
}

// PNG stores its numbers with the highest byte first, the reverse of what Read expects. The first
// byte is widened to unsigned before the shift, because a value of 0x80 or more shifted by 24
// would not fit a signed int. The caller must make sure that four bytes are there.
uint32_t ReadBigEndian32(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) << 24 | bytes[offset + 1] << 16 |
         bytes[offset + 2] << 8 | bytes[offset + 3];
}

// The remaining fields mean something only when valid is true; otherwise they keep their zeros.
struct PngHeader {
  bool valid = false;  // the signature, then an IHDR chunk of 13 bytes
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int interlace = 0;
};

// Checks the fixed start of the file and takes the picture's properties from it, without decoding
// any pixels. A missing resource arrives as an empty vector and comes back as an invalid header.
PngHeader ReadPngHeader(const std::vector<uint8_t>& bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngHeader header;
  // The 33 bytes are the signature (8), the chunk's length (4) and type (4), its data (13) and its
  // checksum (4). The size is tested first so that the comparisons after it, and the reads below,
  // stay inside the vector.
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      ReadBigEndian32(bytes, 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return header;
  header.valid = true;
  // The IHDR data begins at byte 16: width, height, then one byte each for depth, colour type,
  // compression, filter and interlace. Compression and filter, at 26 and 27, are passed over.
  header.width = ReadBigEndian32(bytes, 16);
  header.height = ReadBigEndian32(bytes, 20);
  header.bitDepth = bytes[24];
  header.colourType = bytes[25];
  header.interlace = bytes[28];
  return header;
}

// Measurements at 100 %, from which the test derives those of each larger step. Keeping the height
// per frame matters for rounding, as the expected height below shows.
struct ScaledPictureCase {
  int id;
  int width;   // of the 100 % bitmap
  int height;  // of one frame
  int frames;  // stacked top to bottom
};

void PrintTo(const ScaledPictureCase& c, std::ostream* os) {
  *os << "picture " << c.id;
}

class ScaledPictureTest : public ::testing::TestWithParam<ScaledPictureCase> {};

TEST_P(ScaledPictureTest, IsAPngOfTheScaledSizeAtEveryDrawnStep) {
  const ScaledPictureCase& c = GetParam();
  for (int percent : kDrawnSteps) {
    PngHeader header = ReadPngHeader(ResourceBytes("PNG", ScaledPictureId(c.id, percent)));
    ASSERT_TRUE(header.valid) << percent << " %";
    EXPECT_EQ(header.width, static_cast<uint32_t>(MulDiv(c.width, percent, 100))) << percent;
    // One frame is scaled and rounded first and then multiplied. For the ball at 125 %, 50 becomes
    // 63 and the strip 7 * 63 = 441; scaling the strip's 350 at once would give 438, and the
    // frames would no longer start at multiples of a whole height.
    EXPECT_EQ(header.height, static_cast<uint32_t>(c.frames * MulDiv(c.height, percent, 100)))
        << percent;
    EXPECT_EQ(header.bitDepth, 8) << percent;
    EXPECT_TRUE(header.colourType == 2 || header.colourType == 6) << percent;  // RGB or RGBA
    EXPECT_EQ(header.interlace, 0) << percent;
  }
}

// Fails when a picture is added for a step that needs none, which would make the program larger to
// no purpose. ResourceBytes returns an empty vector for an identifier that is not there.
TEST_P(ScaledPictureTest, IsNotStoredWhereTheBitmapOrADoubledPictureServes) {
  const ScaledPictureCase& c = GetParam();
  for (int percent : kStepsWithoutPicture)
    EXPECT_TRUE(ResourceBytes("PNG", ScaledPictureId(c.id, percent)).empty()) << percent;
}

INSTANTIATE_TEST_SUITE_P(AllPictures,
                         ScaledPictureTest,
                         ::testing::Values(ScaledPictureCase{IDB_BALL, 50, 50, 7},
                                           ScaledPictureCase{IDB_BACKBOARD, 187, 134, 1},
                                           ScaledPictureCase{IDB_NET, 83, 76, 1},
                                           ScaledPictureCase{IDB_SPLASH, 401, 300, 1},
                                           ScaledPictureCase{IDB_SCOREBOARD, 49, 35, 1}));

TEST(BallStripTest, HoldsSevenFramesOfTheBallWindowsSize) {
  constexpr int kFrameSize = 50;  // pixels, the ball window's width and height
  constexpr int kFrames = 7;
  std::vector<uint8_t> bytes = ResourceBytes(MAKEINTRESOURCEA(2), IDB_BALL);
  ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(bytes, 0);
  EXPECT_EQ(header.biWidth, kFrameSize);
  // The remainder is checked as well as the quotient, because the division alone would also give 7
  // for a strip with some rows too many.
  EXPECT_EQ(header.biHeight % kFrameSize, 0);
  EXPECT_EQ(header.biHeight / kFrameSize, kFrames);
}

// A parsed RIFF WAVE file.
struct Wave {
  bool complete = false;  // RIFF size matches the resource, fmt and data present
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  uint16_t samplesPerBlock = 0;
  std::vector<int16_t> coefficients;
  // The fact chunk is optional in a PCM file, so its absence leaves complete untouched; the tests
  // of the ADPCM sounds ask for it separately.
  bool hasFact = false;
  uint32_t factSamples = 0;
  // Counted from the start of the whole resource, so it can be used directly as an index into the
  // bytes that were parsed.
  size_t dataOffset = 0;
  uint32_t dataSize = 0;
};

// Walks the chunks of a RIFF file and collects what the tests compare. On a wrong signature or a
// chunk that runs past the end it returns early with complete still false, although fields read
// before that point may be filled; callers therefore check complete or the particular flag they
// need.
Wave ParseWave(const std::vector<uint8_t>& bytes) {
  Wave wave;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return wave;
  // The RIFF size leaves out the first eight bytes, the tag and the size field itself, hence the 8
  // added here.
  bool sizeMatches = Read<uint32_t>(bytes, 4) + 8 == bytes.size();
  bool hasFormat = false;
  bool hasData = false;
  // A chunk needs eight bytes for its tag and size. Fewer than that at the end stop the walk.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = Read<uint32_t>(bytes, at + 4);
    size_t body = at + 8;
    if (body + size > bytes.size())
      return wave;
    // The fields are read at their places in the format structure. The four bytes at body + 8, the
    // average byte rate, are skipped.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
      hasFormat = true;
      wave.formatTag = Read<uint16_t>(bytes, body);
      wave.channels = Read<uint16_t>(bytes, body + 2);
      wave.sampleRate = Read<uint32_t>(bytes, body + 4);
      wave.blockAlign = Read<uint16_t>(bytes, body + 12);
      wave.bitsPerSample = Read<uint16_t>(bytes, body + 14);
      // The ADPCM fields begin after the 16 basic bytes: size of the extra data, samples per block
      // and number of coefficient pairs, two bytes each, which makes 22. A plain PCM chunk is
      // shorter and leaves these fields at 0.
      if (size >= 22) {
        wave.extraSize = Read<uint16_t>(bytes, body + 16);
        wave.samplesPerBlock = Read<uint16_t>(bytes, body + 18);
        uint16_t count = Read<uint16_t>(bytes, body + 20);
        // Each pair is two 16-bit numbers, so 7 pairs give 14 values. The second condition stops
        // at the end of the chunk even if the stored count promises more.
        for (size_t i = 0; i < 2u * count && 22 + 2 * i + 2 <= size; ++i)
          wave.coefficients.push_back(Read<int16_t>(bytes, body + 22 + 2 * i));
      }
    } else if (std::memcmp(bytes.data() + at, "fact", 4) == 0 && size >= 4) {
      wave.hasFact = true;
      wave.factSamples = Read<uint32_t>(bytes, body);
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      hasData = true;
      wave.dataOffset = body;
      wave.dataSize = size;
    }
    // Chunks start at even offsets, and the padding byte is not part of the stored size. A chunk
    // of 7 bytes therefore moves the position by 8, and without the added bit the next tag would
    // be read one byte early.
    at = body + size + (size & 1);
  }
  wave.complete = sizeMatches && hasFormat && hasData;
  return wave;
}

constexpr uint32_t kSampleRate = 22050;           // samples per second, every sound
constexpr double kSoundGuardSeconds = 3.3;        // the basket sounds must end within it
constexpr uint16_t kAdpcmBlockAlign = 512;        // bytes per block
// A block of 512 bytes has a 7-byte header that already contains two samples. The other 505 bytes
// hold two nibbles each: 2 + 2 * 505 = 1012. This and the block size must change together.
constexpr uint16_t kAdpcmSamplesPerBlock = 1012;  // 2 header samples and 1010 nibbles

// The sample count is the exact length of the sound. For ADPCM it is compared with the fact chunk,
// since the size of the data alone cannot tell whether the final nibble is a sample or padding.
struct WaveCase {
  int id;
  bool adpcm;
  uint32_t samples;
};

void PrintTo(const WaveCase& c, std::ostream* os) {
  *os << "wave " << c.id;
}

class WaveResourceTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveResourceTest, IsACompleteMonoWaveFileOfItsLength) {
  const WaveCase& c = GetParam();
  Wave wave = ParseWave(ResourceBytes("WAVE", c.id));
  ASSERT_TRUE(wave.complete);
  EXPECT_EQ(wave.channels, 1);
  EXPECT_EQ(wave.sampleRate, kSampleRate);
  if (c.adpcm) {
    EXPECT_EQ(wave.formatTag, 2);  // WAVE_FORMAT_ADPCM
    EXPECT_EQ(wave.bitsPerSample, 4);
    EXPECT_EQ(wave.blockAlign, kAdpcmBlockAlign);
    // Two bytes for the samples per block, two for the number of pairs and 7 * 4 = 28 for the
    // pairs themselves.
    EXPECT_EQ(wave.extraSize, 32);
    EXPECT_EQ(wave.samplesPerBlock, kAdpcmSamplesPerBlock);
    // Seven pairs, first and second coefficient in turn. Their order is part of the format,
    // because each block names its pair by index.
    const std::vector<int16_t> standard = {256, 0,   512, -256, 0,    0,   192,
                                           64,  240, 0,   460,  -208, 392, -232};
    EXPECT_EQ(wave.coefficients, standard);
    ASSERT_TRUE(wave.hasFact);
    EXPECT_EQ(wave.factSamples, c.samples);
    // Whole blocks, then one block holding the rest: 7 header bytes, two samples per byte.
    uint32_t whole = c.samples / kAdpcmSamplesPerBlock;
    uint32_t rest = c.samples % kAdpcmSamplesPerBlock;
    // For 70049 samples there are 69 whole blocks and 221 samples left. Two of those sit in the
    // header and 219 nibbles take 110 bytes, the + 1 rounding the odd one up, so the data is 69 *
    // 512 + 7 + 110 = 35445 bytes.
    uint32_t expected = whole * kAdpcmBlockAlign + (rest == 0 ? 0 : 7 + (rest - 2 + 1) / 2);
    EXPECT_EQ(wave.dataSize, expected);
  } else {
    EXPECT_EQ(wave.formatTag, 1);  // WAVE_FORMAT_PCM
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.blockAlign, 2);
    EXPECT_EQ(wave.dataSize, 2 * c.samples);
  }
}

// The samples a player hears: PCM as stored, Microsoft ADPCM decoded block by block.
std::vector<int> DecodeSamples(const std::vector<uint8_t>& bytes, const Wave& wave) {
  std::vector<int> samples;
  if (wave.formatTag == 1) {
    // Steps through two-byte samples; the i + 1 leaves out a single odd byte at the end rather
    // than reading beyond the data.
    for (uint32_t i = 0; i + 1 < wave.dataSize; i += 2)
      samples.push_back(Read<int16_t>(bytes, wave.dataOffset + i));
    return samples;
  }
  // Step factors in 256ths, indexed by the raw nibble and not by its signed value. Small codes
  // (230) shrink the step and large ones, up to 768, stretch it to as much as three times.
  static const int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                      768, 614, 512, 409, 307, 230, 230, 230};
  // Each block carries its own starting state, so nothing is passed from one to the next. The end
  // is limited to the data size because the last block may be short.
  for (uint32_t block = 0; block < wave.dataSize; block += wave.blockAlign) {
    size_t at = wave.dataOffset + block;
    size_t end = wave.dataOffset + std::min<uint32_t>(block + wave.blockAlign, wave.dataSize);
    // The index must select one of the pairs read from the format chunk, 0 to 6 when there are
    // seven. Any other value gives an empty result, which the callers notice when they compare the
    // number of samples.
    int predictor = bytes[at];
    if (predictor >= static_cast<int>(wave.coefficients.size()) / 2)
      return {};
    // Only the pairs (256, 0) and (0, 0) are used, whose predictions are exact, so it does not
    // matter here (or to any player) how a negative prediction would be rounded.
    int coef1 = wave.coefficients[2 * predictor];
    int coef2 = wave.coefficients[2 * predictor + 1];
    // The mono block header is one byte of predictor, then the step and the two starting samples
    // at offsets 1, 3 and 5. The nibbles follow at offset 7.
    int delta = Read<int16_t>(bytes, at + 1);
    int sample1 = Read<int16_t>(bytes, at + 3);
    int sample2 = Read<int16_t>(bytes, at + 5);
    // sample2 is the older of the two and has to be output first, although the header stores it
    // last.
    samples.push_back(sample2);
    samples.push_back(sample1);
    for (size_t i = at + 7; i < end; ++i) {
      // The high nibble comes before the low one in time; swapping them would exchange
      // neighbouring samples and also spoil the prediction of those that follow.
      for (int nibble : {bytes[i] >> 4, bytes[i] & 15}) {
        // Turns four bits into a signed number from -8 to 7: 8 becomes -8 and 15 becomes -1.
        int code = nibble >= 8 ? nibble - 16 : nibble;
        // Prediction plus a signed multiple of the step. With the pair (256, 0), a last sample of
        // 100, a step of 16 and code 3, the result is 100 + 48 = 148.
        int value = (sample1 * coef1 + sample2 * coef2) / 256 + code * delta;
        // Limited to 16 bits before it is stored as history, since the next prediction must start
        // from the value that was actually output.
        value = std::max(-32768, std::min(32767, value));
        // The step for the next nibble. From 16, nibble 7 gives 614 * 16 / 256 = 38, while nibble
        // 0 would give 14 and is held at the minimum of 16. It is updated after the value is
        // computed, because the current nibble still uses the old step.
        delta = std::max(16, kAdaptation[nibble] * delta / 256);
        sample2 = sample1;
        sample1 = value;
        samples.push_back(value);
      }
    }
  }
  // An odd number of nibbles leaves a padding nibble in the last byte. The sound of 70049 samples
  // decodes to 70050, and the surplus one is dropped here.
  if (wave.hasFact && samples.size() > wave.factSamples)
    samples.resize(wave.factSamples);
  return samples;
}

// Judges the decoded sound and not the stored bytes, so the same limits apply to the PCM and the
// ADPCM resources.
TEST_P(WaveResourceTest, StartsAndEndsInSilenceWithHeadroom) {
  const WaveCase& c = GetParam();
  std::vector<uint8_t> bytes = ResourceBytes("WAVE", c.id);
  Wave wave = ParseWave(bytes);
  ASSERT_TRUE(wave.complete);
  std::vector<int> samples = DecodeSamples(bytes, wave);
  // Has to be an ASSERT before front() and back() are used: a failed decode returns an empty
  // vector, for which both are undefined.
  ASSERT_EQ(samples.size(), c.samples);
  constexpr int kSilence = 64;      // a step this small at either end is no audible click
  constexpr int kHeadroom = 30000;  // about -0.8 dBFS: nothing clips on the way out
  EXPECT_LE(std::abs(samples.front()), kSilence);
  EXPECT_LE(std::abs(samples.back()), kSilence);
  int peak = 0;
  for (int sample : samples)
    peak = std::max(peak, std::abs(sample));
  // The peak must lie between 7500 and 30000, both excluded, so a silent or very faint resource
  // fails as well as one that is too loud.
  EXPECT_GT(peak, kHeadroom / 4);  // clearly audible
  EXPECT_LT(peak, kHeadroom);
}

TEST(BasketSoundTest, EveryPlayerDecodesTheSameSamplesAndMissesOnlySilence) {
  for (int id : {IDW_BASKET_A, IDW_BASKET_B}) {
    std::vector<uint8_t> bytes = ResourceBytes("WAVE", id);
    Wave wave = ParseWave(bytes);
    ASSERT_TRUE(wave.complete) << id;
    ASSERT_EQ(wave.blockAlign, kAdpcmBlockAlign) << id;
    for (uint32_t block = 0; block < wave.dataSize; block += kAdpcmBlockAlign) {
      // In the table of standard coefficients, index 0 is the pair (256, 0), which repeats the
      // last sample, and index 2 is (0, 0), which predicts zero. Neither leaves a fraction to
      // round.
      int predictor = bytes[wave.dataOffset + block];
      EXPECT_TRUE(predictor == 0 || predictor == 2) << id << " block " << block / 512;
    }
    // Some players convert whole blocks only; what the last, partial block holds is silence.
    std::vector<int> samples = DecodeSamples(bytes, wave);
    ASSERT_EQ(samples.size(), wave.factSamples) << id;
    // Index of the first sample in the partial block: 70049 - 221 = 69828. When the count is a
    // whole number of blocks, this equals the size and the loop has nothing to check.
    size_t partial = samples.size() - samples.size() % kAdpcmSamplesPerBlock;
    for (size_t i = partial; i < samples.size(); ++i)
      ASSERT_EQ(samples[i], 0) << id << " sample " << i;
  }
}

// The lengths are exact, so a sound that is edited needs its new count here. The longer basket
// sound, 72064 samples, lasts about 3.27 seconds, close to the guard of 3.3; at 22050 samples per
// second the limit lies at 72765.
INSTANTIATE_TEST_SUITE_P(AllSounds,
                         WaveResourceTest,
                         ::testing::Values(WaveCase{IDW_FLOOR, false, 15424},
                                           WaveCase{IDW_WALL, false, 12312},
                                           WaveCase{IDW_BASKET_A, true, 70049},
                                           WaveCase{IDW_BASKET_B, true, 72064},
                                           WaveCase{IDW_RIM, false, 14272}));

TEST(BasketSoundTest, BothEndWithinTheSoundGuard) {
  for (int id : {IDW_BASKET_A, IDW_BASKET_B}) {
    Wave wave = ParseWave(ResourceBytes("WAVE", id));
    ASSERT_TRUE(wave.hasFact) << id;
    // The ratio is in seconds: 70049 / 22050 is about 3.18.
    EXPECT_LT(static_cast<double>(wave.factSamples) / kSampleRate, kSoundGuardSeconds) << id;
    // Even a player that ignores the sample count plays no more than the blocks hold.
    uint32_t blocks = (wave.dataSize + kAdpcmBlockAlign - 1) / kAdpcmBlockAlign;
    // What remains after the earlier blocks, between 1 and 512 bytes because the block count is
    // rounded up. For 35445 bytes there are 70 blocks and the last has 117.
    uint32_t lastBytes = wave.dataSize - (blocks - 1) * kAdpcmBlockAlign;
    // Counts both nibbles of the last byte, padding included. With 117 bytes in the last block
    // this is 69 * 1012 + 2 + 2 * 110 = 70050, one more than the fact chunk says.
    uint32_t held = (blocks - 1) * kAdpcmSamplesPerBlock + 2 + 2 * (lastBytes - 7);
    EXPECT_LT(static_cast<double>(held) / kSampleRate, kSoundGuardSeconds) << id;
  }
}

// Text by position, cut to 63 characters by the buffer. The buffer starts zeroed, so an item
// without text gives an empty string.
std::string MenuText(HMENU menu, UINT position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// A menu resource loads as a menu bar, while a shortcut menu is shown from a popup. That is why
// the resource has a single untitled entry at the top and the real items one level down.
TEST(PopupMenuTest, HasOneUntitledPopupWithSoundCheckedAlwaysOnTopResetAndExit) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_POPUP_MENU));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(MenuText(menu, 0), "");
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  struct Item {
    UINT id;
    const char* text;
    bool checked;
  };
  const Item items[] = {{ID_SOUND, "Sound", true},
                        {ID_ALWAYS_ON_TOP, "Always on Top", false},
                        {ID_RESET_SCORE, "Reset Score", false},
                        {ID_EXIT, "Exit", false}};
  ASSERT_EQ(GetMenuItemCount(popup), 4);
  for (UINT i = 0; i < 4; ++i) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    // The mask selects which members GetMenuItemInfo fills. The text is not among them and is
    // fetched through MenuText.
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
    // TRUE makes i a position and not a command identifier, so the order of the items is tested
    // too.
    ASSERT_TRUE(GetMenuItemInfoA(popup, i, TRUE, &info)) << i;
    EXPECT_EQ(info.wID, items[i].id) << i;
    EXPECT_EQ(MenuText(popup, i), items[i].text) << i;
    EXPECT_EQ((info.fState & MFS_CHECKED) != 0, items[i].checked) << i;
    EXPECT_EQ(info.fType & MFT_SEPARATOR, 0u) << i;
    EXPECT_EQ(info.hSubMenu, nullptr) << i;
  }
  // Destroys the popup along with the menu that contains it. A menu that belongs to no window is
  // not released by the system until the process ends.
  DestroyMenu(menu);
}

// Reads a NUL-terminated UTF-16 string of a dialog template and moves past it.
std::wstring ReadWideString(const std::vector<uint8_t>& bytes, size_t* at) {
  std::wstring text;
  // A wchar_t is two bytes on Windows, hence the steps of 2. The last step passes the terminator,
  // so the caller can read the next field at the updated position. The terminator must lie within
  // the bytes, because Read does not check.
  for (wchar_t c; (c = Read<wchar_t>(bytes, *at)) != 0; *at += 2)
    text += c;
  *at += 2;
  return text;
}

// Reads the extended dialog template field by field. The first 26 bytes have fixed offsets; after
// them come fields of variable length, so from there the position has to be carried along in
// order.
TEST(SplashDialogTest, TemplateIsAnEmptyBorderedPopupWithTheToolWindowStyle) {
  std::vector<uint8_t> bytes = ResourceBytes(MAKEINTRESOURCEA(5) /* RT_DIALOG */, IDD_SPLASH);
  ASSERT_GE(bytes.size(), 26u);
  EXPECT_EQ(Read<uint16_t>(bytes, 0), 1);       // dlgVer
  EXPECT_EQ(Read<uint16_t>(bytes, 2), 0xFFFF);  // signature of DLGTEMPLATEEX
  EXPECT_EQ(Read<uint32_t>(bytes, 4), 0u);      // help identifier
  EXPECT_EQ(Read<uint32_t>(bytes, 8), static_cast<uint32_t>(WS_EX_TOOLWINDOW));
  // The style is compared as a whole, so an added caption or a WS_VISIBLE fails the test, not just
  // the loss of one of these three.
  EXPECT_EQ(Read<uint32_t>(bytes, 12), static_cast<uint32_t>(WS_POPUP | WS_BORDER | DS_SETFONT));
  EXPECT_EQ(Read<uint16_t>(bytes, 16), 0);  // controls
  EXPECT_EQ(Read<int16_t>(bytes, 18), 0);
  EXPECT_EQ(Read<int16_t>(bytes, 20), 0);
  // Width and height are in dialog units, which depend on the font named at the end of the
  // template, and not in pixels.
  EXPECT_EQ(Read<int16_t>(bytes, 22), 186);
  EXPECT_EQ(Read<int16_t>(bytes, 24), 94);
  size_t at = 26;
  // Menu and class are each a single zero word when absent. A name or an identifier in their place
  // would take more room and shift everything after it.
  EXPECT_EQ(Read<uint16_t>(bytes, at), 0);  // no menu
  at += 2;
  EXPECT_EQ(Read<uint16_t>(bytes, at), 0);  // the standard dialog class
  at += 2;
  EXPECT_EQ(ReadWideString(bytes, &at), L"");  // no title
  // The font fields are present because the style contains DS_SETFONT. Their six bytes are checked
  // before they are read: size, weight, italic and character set, followed by the name of the
  // typeface.
  ASSERT_LE(at + 6, bytes.size());
  EXPECT_EQ(Read<uint16_t>(bytes, at), 8);        // points
  EXPECT_EQ(Read<uint16_t>(bytes, at + 2), 400);  // FW_NORMAL
  EXPECT_EQ(bytes[at + 4], 0);                    // not italic
  EXPECT_EQ(bytes[at + 5], DEFAULT_CHARSET);
  at += 6;
  EXPECT_EQ(ReadWideString(bytes, &at), L"MS Sans Serif");
}

#pragma pack(push, 2)
// One entry of an icon or cursor group as stored in the resource, 14 bytes. The packing matters:
// with the usual alignment the structure would be padded to 16 bytes, and every entry after the
// first would be read from the wrong place. The cursor tests take only the id from it, which sits
// at the same offset there.
struct GroupEntry {
  BYTE width;
  BYTE height;
  BYTE colourCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// After the two 16-colour images, one 32-bit image for each size the scale steps ask for; the
// largest are stored as PNG, as Windows Vista and later read them.
constexpr int kTrueColourIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
// From this size the icon test expects a PNG header; below it, a bitmap header followed by colour
// bits and mask.
constexpr int kPngIconSize = 128;  // and larger
constexpr int kSixteenColourIcons = 2;

TEST(IconTest, HoldsA32And16PixelImageOfSixteenColoursAndLoads) {
  std::vector<uint8_t> group = ResourceBytes(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, IDI_APP);
  ASSERT_GE(group.size(), 6u);
  EXPECT_EQ(Read<uint16_t>(group, 2), 1);  // icons
  // The group starts with three words: reserved, kind and number of images. The count must be 2 +
  // 10 = 12, so an image added to the icon needs an entry in the size list.
  ASSERT_EQ(Read<uint16_t>(group, 4), kSixteenColourIcons + std::size(kTrueColourIconSizes));
  ASSERT_GE(group.size(), 6 + 2 * sizeof(GroupEntry));
  const int sizes[] = {32, 16};
  for (int i = 0; i < 2; ++i) {
    GroupEntry entry = Read<GroupEntry>(group, 6 + i * sizeof(GroupEntry));
    EXPECT_EQ(entry.width, sizes[i]);
    EXPECT_EQ(entry.height, sizes[i]);
    EXPECT_EQ(entry.bitCount, 4);
    // The group only describes the images. The pixels are in a separate RT_ICON resource, found
    // through the entry's id.
    std::vector<uint8_t> image = ResourceBytes(MAKEINTRESOURCEA(3) /* RT_ICON */, entry.id);
    ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(image, 0);
    EXPECT_EQ(header.biWidth, sizes[i]);
    EXPECT_EQ(header.biHeight, 2 * sizes[i]);  // colour bits and transparency mask
    EXPECT_EQ(header.biBitCount, 4);
    // Colour rows and mask rows are each padded to four bytes. At 32 pixels they take 16 and 4
    // bytes a row, so the image is 40 + 64 + 512 + 128 = 744 bytes, where 64 is the palette of 16
    // colours.
    size_t colourBytes = (sizes[i] * 4 + 31) / 32 * 4 * sizes[i];
    size_t maskBytes = (sizes[i] + 31) / 32 * 4 * sizes[i];
    EXPECT_EQ(image.size(), header.biSize + 16 * 4 + colourBytes + maskBytes);

    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP),
                                               IMAGE_ICON, sizes[i], sizes[i], LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
  }
  // LoadIcon returns a shared icon, which must not be destroyed, unlike the ones from LoadImage
  // above.
  EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP)), nullptr);
}

TEST(IconTest, HoldsA32BitImageOfEverySizeFrom16To256PixelsThatLoads) {
  std::vector<uint8_t> group = ResourceBytes(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, IDI_APP);
  const size_t count = std::size(kTrueColourIconSizes);
  ASSERT_GE(group.size(), 6 + (kSixteenColourIcons + count) * sizeof(GroupEntry));
  for (size_t i = 0; i < count; ++i) {
    const int size = kTrueColourIconSizes[i];
    // Skips the 16-colour images, which come first in the group; the order of kTrueColourIconSizes
    // must match the order of the entries that follow them.
    GroupEntry entry = Read<GroupEntry>(group, 6 + (kSixteenColourIcons + i) * sizeof(GroupEntry));
    EXPECT_EQ(entry.width, size % 256) << size;  // 0 stands for 256
    EXPECT_EQ(entry.height, size % 256) << size;
    EXPECT_EQ(entry.bitCount, 32) << size;
    std::vector<uint8_t> image = ResourceBytes(MAKEINTRESOURCEA(3) /* RT_ICON */, entry.id);
    if (size >= kPngIconSize) {
      PngHeader header = ReadPngHeader(image);
      ASSERT_TRUE(header.valid) << size;
      EXPECT_EQ(header.width, static_cast<uint32_t>(size));
      EXPECT_EQ(header.height, static_cast<uint32_t>(size));
      EXPECT_EQ(header.colourType, 6) << size;  // RGBA
    } else {
      ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER)) << size;
      BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(image, 0);
      EXPECT_EQ(header.biWidth, size);
      EXPECT_EQ(header.biHeight, 2 * size);  // colour bits with their alpha, and the mask
      EXPECT_EQ(header.biBitCount, 32);
      // A 32-bit image still carries a one-bit mask. At 48 pixels a mask row takes 8 bytes, so the
      // image is 40 + 9216 + 384 = 9640 bytes.
      size_t maskBytes = (size + 31) / 32 * 4 * size;
      EXPECT_EQ(image.size(), header.biSize + 4u * size * size + maskBytes);
    }
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_APP),
                                               IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info = {};
    // GetIconInfo creates new bitmaps for the caller, so both are deleted below; destroying the
    // icon does not release them.
    ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
    BITMAP colour = {};
    // A purely monochrome icon has no colour bitmap, so this also shows that a colour image was
    // loaded. Its size is then the size of the icon the system made.
    ASSERT_NE(info.hbmColor, nullptr) << size;
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof colour, &colour), static_cast<int>(sizeof colour));
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
      DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(CursorTest, IsAMonochromeHandWithItsHotSpotAtTheFingertip) {
  std::vector<uint8_t> group =
      ResourceBytes(MAKEINTRESOURCEA(12) /* RT_GROUP_CURSOR */, IDC_POINTING_HAND);
  ASSERT_GE(group.size(), 6 + sizeof(GroupEntry));
  EXPECT_EQ(Read<uint16_t>(group, 2), 2);  // cursors
  // The 32-pixel hand first, then the 32-bit hands of the larger scale steps up to 300 %.
  ASSERT_EQ(Read<uint16_t>(group, 4), 8);
  // The first entry must stay the monochrome hand; the test of the larger hands begins at the
  // second one.
  GroupEntry entry = Read<GroupEntry>(group, 6);
  std::vector<uint8_t> image = ResourceBytes(MAKEINTRESOURCEA(1) /* RT_CURSOR */, entry.id);
  // A cursor image starts with two words for its hot spot, so the bitmap header begins at byte 4
  // and not at 0 as it does for an icon.
  ASSERT_GE(image.size(), 4 + sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(Read<uint16_t>(image, 0), 10);  // hot spot, stored before the image
  EXPECT_EQ(Read<uint16_t>(image, 2), 5);
  BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(image, 4);
  EXPECT_EQ(header.biWidth, 32);
  // Twice the visible height, because a monochrome cursor stacks two masks, one combined with the
  // screen by AND and the other by XOR.
  EXPECT_EQ(header.biHeight, 64);
  EXPECT_EQ(header.biBitCount, 1);

  // A shared cursor, which is not destroyed at the end. The two bitmaps from GetIconInfo are
  // copies and are deleted.
  HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_POINTING_HAND));
  ASSERT_NE(cursor, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  // The same structure describes icons and cursors; FALSE marks a cursor, for which the hot spot
  // comes from the resource.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 10u);
  EXPECT_EQ(info.yHotspot, 5u);
  if (info.hbmMask != nullptr)
    DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr)
    DeleteObject(info.hbmColor);
}

// The hands of the larger scale steps up to 300 %, 32 x P / 100 px: 32-bit, their hot spot the
// 32-pixel one scaled, on the fingertip at every size. Above 300 % the program doubles them.
TEST(CursorTest, HoldsA32BitHandForEachScaleStepUpTo300PercentWithItsHotSpotScaled) {
  constexpr int kBaseSize = 32;
  constexpr int kHotSpotX = 10;
  constexpr int kHotSpotY = 5;
  const int sizes[] = {40, 48, 56, 64, 72, 80, 96};  // 125, 150, 175, 200, 225, 250 and 300 %
  std::vector<uint8_t> group =
      ResourceBytes(MAKEINTRESOURCEA(12) /* RT_GROUP_CURSOR */, IDC_POINTING_HAND);
  ASSERT_GE(group.size(), 6 + (1 + std::size(sizes)) * sizeof(GroupEntry));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const int size = sizes[i];
    // MulDiv rounds to the nearest whole number, with halves going up: at 40 pixels the hot spot
    // is (12.5, 6.25), stored as (13, 6). A plain integer division would expect 12 and fail.
    const UINT hotX = MulDiv(kHotSpotX, size, kBaseSize);
    const UINT hotY = MulDiv(kHotSpotY, size, kBaseSize);
    // The 1 passes over the 32-pixel hand at the head of the group, so the order of sizes has to
    // match the order of the entries.
    GroupEntry entry = Read<GroupEntry>(group, 6 + (1 + i) * sizeof(GroupEntry));
    std::vector<uint8_t> image = ResourceBytes(MAKEINTRESOURCEA(1) /* RT_CURSOR */, entry.id);
    ASSERT_GE(image.size(), 4 + sizeof(BITMAPINFOHEADER)) << size;
    EXPECT_EQ(Read<uint16_t>(image, 0), hotX) << size;
    EXPECT_EQ(Read<uint16_t>(image, 2), hotY) << size;
    BITMAPINFOHEADER header = Read<BITMAPINFOHEADER>(image, 4);
    EXPECT_EQ(header.biWidth, size);
    EXPECT_EQ(header.biHeight, 2 * size);
    ASSERT_EQ(header.biBitCount, 32);
    // Makes sure that all colour pixels are present before one is read by its computed offset. The
    // mask after them is not counted, hence at least and not exactly.
    ASSERT_GE(image.size(), 4 + header.biSize + 4u * size * size) << size;
    // The hot spot's pixel is the fingertip's opaque black outline (rows stored bottom-up, BGRA).
    const size_t hot = 4 + header.biSize + 4 * ((size - 1 - hotY) * size + hotX);
    EXPECT_EQ(Read<uint32_t>(image, hot), 0xFF000000u) << size;

    // Asks for this exact size, so the hot spot checked below shows that the system picks the hand
    // drawn for it and reports its position unchanged.
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageA(GetModuleHandleA(nullptr),
                                                     MAKEINTRESOURCEA(IDC_POINTING_HAND),
                                                     IMAGE_CURSOR, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(cursor, nullptr) << size;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info)) << size;
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, hotX) << size;
    EXPECT_EQ(info.yHotspot, hotY) << size;
    if (info.hbmMask != nullptr)
      DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
      DeleteObject(info.hbmColor);
    // Loaded without LR_SHARED, so this cursor belongs to the test and has to be destroyed here.
    DestroyCursor(cursor);
  }
}

}  // namespace
