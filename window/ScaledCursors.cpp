#include "window/ScaledCursors.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kBaseSize = 32;              // pixels of the cursor at 100 %
constexpr DWORD kIconFormat = 0x00030000;  // the resource format of Windows 3.0 and later
constexpr int kDoubling = 2;
constexpr int kTrueColourBits = 32;  // the only images that are doubled: the hands of 175 % and up
constexpr int kBytesPerPixel = 4;
constexpr int kColourAndMask = 2;  // a cursor's DIB is twice its height: colour rows, then mask

// A cursor image as the resource holds it: the hot spot, then a DIB whose height counts the
// colour rows and the transparency mask below them, both stored bottom row first.
struct CursorHeader {
  WORD hotX;
  WORD hotY;
  BITMAPINFOHEADER bitmap;
};

int MaskStride(int width) {
  return (width + 31) / 32 * 4;  // one bit a pixel, rows padded to whole 32-bit words
}

bool MaskBit(const BYTE* mask, int stride, int x, int y) {
  return (mask[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

void SetMaskBit(BYTE* mask, int stride, int x, int y) {
  mask[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
}

// The image's bytes, found by the group's own choice for a size and checked to be exactly that
// size; empty when the resource is missing or holds no image of that size.
std::vector<BYTE> CursorImage(HINSTANCE instance, int cursorId, int size) {
  const HRSRC group = FindResourceA(instance, MAKEINTRESOURCEA(cursorId), RT_GROUP_CURSOR);
  const HGLOBAL groupLoaded = group != nullptr ? LoadResource(instance, group) : nullptr;
  auto* directory =
      static_cast<BYTE*>(groupLoaded != nullptr ? LockResource(groupLoaded) : nullptr);
  if (directory == nullptr)
    return {};
  const int imageId = LookupIconIdFromDirectoryEx(directory, FALSE, size, size, LR_DEFAULTCOLOR);
  const HRSRC image =
      imageId != 0 ? FindResourceA(instance, MAKEINTRESOURCEA(imageId), RT_CURSOR) : nullptr;
  const HGLOBAL imageLoaded = image != nullptr ? LoadResource(instance, image) : nullptr;
  const auto* bytes =
      static_cast<const BYTE*>(imageLoaded != nullptr ? LockResource(imageLoaded) : nullptr);
  const DWORD count = image != nullptr ? SizeofResource(instance, image) : 0;
  CursorHeader header;
  if (bytes == nullptr || count < sizeof header)
    return {};
  std::memcpy(&header, bytes, sizeof header);
  if (header.bitmap.biWidth != size || header.bitmap.biHeight != kColourAndMask * size)
    return {};
  return std::vector<BYTE>(bytes, bytes + count);
}

// The 32-bit image with every pixel, colour and mask, repeated twice across and down, and the hot
// spot with it; empty when the image is not a whole uncompressed 32-bit one.
std::vector<BYTE> Doubled(const std::vector<BYTE>& image) {
  CursorHeader header;
  std::memcpy(&header, image.data(), sizeof header);
  const BITMAPINFOHEADER& bitmap = header.bitmap;
  const int width = bitmap.biWidth;
  const int height = bitmap.biHeight / kColourAndMask;
  const size_t colourBytes = static_cast<size_t>(width) * height * kBytesPerPixel;
  const size_t maskBytes = static_cast<size_t>(MaskStride(width)) * height;
  const size_t colourAt = sizeof(WORD) * 2 + bitmap.biSize;
  if (bitmap.biSize != sizeof(BITMAPINFOHEADER) || bitmap.biBitCount != kTrueColourBits ||
      bitmap.biCompression != BI_RGB || bitmap.biClrUsed != 0 ||
      image.size() < colourAt + colourBytes + maskBytes)
    return {};

  const int width2 = kDoubling * width;
  const int height2 = kDoubling * height;
  const int maskStride2 = MaskStride(width2);
  CursorHeader header2 = header;
  header2.hotX = static_cast<WORD>(kDoubling * header.hotX);
  header2.hotY = static_cast<WORD>(kDoubling * header.hotY);
  header2.bitmap.biWidth = width2;
  header2.bitmap.biHeight = kColourAndMask * height2;
  const size_t colourBytes2 = static_cast<size_t>(width2) * height2 * kBytesPerPixel;
  header2.bitmap.biSizeImage = static_cast<DWORD>(colourBytes2 + maskStride2 * height2);
  std::vector<BYTE> doubled(sizeof header2 + header2.bitmap.biSizeImage, 0);
  std::memcpy(doubled.data(), &header2, sizeof header2);

  const int maskStride = MaskStride(width);
  const BYTE* colour = image.data() + colourAt;
  const BYTE* mask = colour + colourBytes;
  BYTE* colour2 = doubled.data() + sizeof header2;
  BYTE* mask2 = colour2 + colourBytes2;
  for (int y = 0; y < height2; ++y) {
    for (int x = 0; x < width2; ++x) {
      const size_t from = static_cast<size_t>(y / kDoubling) * width + x / kDoubling;
      const size_t to = static_cast<size_t>(y) * width2 + x;
      std::memcpy(colour2 + to * kBytesPerPixel, colour + from * kBytesPerPixel, kBytesPerPixel);
      if (MaskBit(mask, maskStride, x / kDoubling, y / kDoubling))
        SetMaskBit(mask2, maskStride2, x, y);
    }
  }
  return doubled;
}

}  // namespace

int ScaledCursorSize(DisplayScale scale) {
  return scale.Length(kBaseSize);
}

// The system's own reading of the resource format makes the cursor, from the image as the
// resource holds it or doubled, so the hand is exactly the image drawn for its size.
HCURSOR LoadScaledCursor(HINSTANCE instance, int cursorId, DisplayScale scale) {
  const int drawnSize = ScaledCursorSize(DisplayScale::FromPercent(scale.PictureStep()));
  std::vector<BYTE> image = CursorImage(instance, cursorId, drawnSize);
  if (!image.empty() && scale.IsDoubled())
    image = Doubled(image);
  if (image.empty())
    return nullptr;
  const int size = ScaledCursorSize(scale);
  return CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), FALSE,
                                  kIconFormat, size, size, LR_DEFAULTCOLOR);
}
