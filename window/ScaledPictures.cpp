/*
 * Turns a picture resource into a GDI bitmap at a display scale. The default scale is read
 * straight from the bitmap resource; for another one the PNG's bytes are located in the module,
 * decoded through WIC into a plain pixel buffer, and copied into a new DIB section, each pixel
 * once or twice across and down. COM is joined only while one picture is decoded and copied, and
 * its functions are looked up by name at run time. A step that fails ends the load with null, and
 * the holder objects release whatever had been obtained by then.
 */
#include "window/ScaledPictures.h"

#include <wincodec.h>

#include <cstring>
#include <vector>

#include "base/SystemLibraries.h"

namespace {

constexpr char kPictureType[] = "PNG";
constexpr wchar_t kComLibrary[] = L"ole32.dll";
constexpr int kIdPerBitmap = 100;
constexpr int kStepPerId = 25;
constexpr int kBytesPerPixel = 4;  // 32-bit BGR, the fourth byte unused
constexpr int kDoubling = 2;

// The decoder's class and interfaces, named here so the program needs no import library for them.
constexpr CLSID kImagingFactoryClass = {0xcacaf262,
                                        0x9370,
                                        0x4615,
                                        {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr IID kImagingFactoryInterface = {0xec5ec8a9,
                                          0xc395,
                                          0x4314,
                                          {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
constexpr GUID kFormat32bppBgr = {0x6fddc324,
                                  0x4e03,
                                  0x4bfe,
                                  {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};

using CoInitializeExCall = HRESULT(WINAPI*)(void* reserved, DWORD flags);
using CoUninitializeCall = void(WINAPI*)();
using CoCreateInstanceCall = HRESULT(
    WINAPI*)(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** object);

// The component library, joined for as long as the object lives; Joined() false where it is
// missing or refused.
class ComLibrary {
 public:
  ComLibrary() {
    const auto initialize = FindSystemFunction<CoInitializeExCall>(kComLibrary, "CoInitializeEx");
    // A thread that has already joined in the same mode gets S_FALSE, which SUCCEEDED accepts and
    // which still needs its own CoUninitialize. A thread that joined in another mode is refused,
    // and joined stays false.
    joined = initialize != nullptr && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
  }
  ~ComLibrary() {
    // Only a successful join is balanced; leaving after a refused one would undo a join made
    // elsewhere on this thread.
    if (!joined)
      return;
    const auto uninitialize = FindSystemFunction<CoUninitializeCall>(kComLibrary, "CoUninitialize");
    if (uninitialize != nullptr)
      uninitialize();
  }
  // A copy would leave the library twice for one join.
  ComLibrary(const ComLibrary&) = delete;
  ComLibrary& operator=(const ComLibrary&) = delete;
  bool Joined() const { return joined; }

 private:
  bool joined;
};

// Holds one interface and releases it.
template <typename Interface>
class Held {
 public:
  Held() : object(nullptr) {}
  ~Held() {
    if (object != nullptr)
      object->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // For calls that hand back an interface through a pointer. What is already held is not released
  // first, so each holder is filled only once.
  Interface** Out() { return &object; }
  Interface* operator->() const { return object; }
  Interface* Get() const { return object; }

 private:
  Interface* object;
};

struct Pixels {
  UINT width = 0;
  UINT height = 0;
  std::vector<BYTE> bgr;  // top row first, kBytesPerPixel a pixel
};

// Fills pixels from the PNG bytes; on false its contents are not to be used. The stream reads the
// caller's memory in place, so data must stay valid until this returns. COM must already be joined
// on the thread.
bool DecodePng(const void* data, DWORD size, Pixels* pixels) {
  const auto createInstance =
      FindSystemFunction<CoCreateInstanceCall>(kComLibrary, "CoCreateInstance");
  if (createInstance == nullptr)
    return false;
  // All five are released when this function returns, which is before the caller's ComLibrary
  // leaves COM.
  Held<IWICImagingFactory> factory;
  Held<IWICStream> stream;
  Held<IWICBitmapDecoder> decoder;
  Held<IWICBitmapFrameDecode> frame;
  Held<IWICFormatConverter> converter;
  // Each call needs what the one before it produced, and the chain stops at the first failure, so
  // no empty holder is used. The converter brings whatever pixel format the PNG has to the one
  // layout that MakeBitmap copies.
  if (FAILED(createInstance(kImagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER,
                            kImagingFactoryInterface, reinterpret_cast<void**>(factory.Out()))) ||
      FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), kFormat32bppBgr, WICBitmapDitherTypeNone, nullptr,
                                   0, WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&pixels->width, &pixels->height)) || pixels->width == 0 ||
      pixels->height == 0)
    return false;
  // Four bytes a pixel keep each row a multiple of 32 bits, so rows need no padding: 48 pixels
  // take 192 bytes.
  const UINT stride = pixels->width * kBytesPerPixel;
  pixels->bgr.resize(static_cast<size_t>(stride) * pixels->height);
  return SUCCEEDED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels->bgr.size()),
                                         pixels->bgr.data()));
}

// A top-down 32-bit bitmap of the pixels, each pixel repeated factor times across and down.
HBITMAP MakeBitmap(const Pixels& pixels, int factor) {
  const int width = static_cast<int>(pixels.width) * factor;
  const int height = static_cast<int>(pixels.height) * factor;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr)
    return bitmap;
  auto* target = static_cast<BYTE*>(bits);
  const size_t sourceStride = static_cast<size_t>(pixels.width) * kBytesPerPixel;
  const size_t targetStride = static_cast<size_t>(width) * kBytesPerPixel;
  for (int y = 0; y < height; ++y) {
    // With factor 2, target rows 0 and 1 both read source row 0, and rows 2 and 3 read row 1; the
    // columns follow the same division.
    const BYTE* sourceRow = pixels.bgr.data() + (y / factor) * sourceStride;
    BYTE* targetRow = target + y * targetStride;
    for (int x = 0; x < width; ++x)
      std::memcpy(targetRow + x * kBytesPerPixel, sourceRow + (x / factor) * kBytesPerPixel,
                  kBytesPerPixel);
  }
  GdiFlush();
  return bitmap;
}

HBITMAP LoadPngPicture(HINSTANCE instance, int resourceId, int factor) {
  const HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), kPictureType);
  if (found == nullptr)
    return nullptr;
  // Resource memory stays with the module, so nothing here is freed.
  const HGLOBAL loaded = LoadResource(instance, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(instance, found);
  if (data == nullptr || size == 0)
    return nullptr;
  const ComLibrary com;
  Pixels pixels;
  if (!com.Joined() || !DecodePng(data, size, &pixels))
    return nullptr;
  return MakeBitmap(pixels, factor);
}

}  // namespace

int ScaledPictureId(int bitmapId, int step) {
  // Bitmap 5 at step 150 is 5 * 100 + 6 = 506. The result must fit the 16 bits of a resource
  // identifier, so bitmapId can be at most 655.
  return bitmapId * kIdPerBitmap + step / kStepPerId;
}

HBITMAP LoadScaledPicture(HINSTANCE instance, int bitmapId, DisplayScale scale) {
  if (scale == DisplayScale())
    return static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  // At 400 % the picture step is 200, so bitmap 5 comes from resource 508 and is doubled.
  return LoadPngPicture(instance, ScaledPictureId(bitmapId, scale.PictureStep()),
                        scale.IsDoubled() ? kDoubling : 1);
}
