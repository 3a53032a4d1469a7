// The pictures drawn for the larger scale steps fit their windows' shapes at those steps: each PNG
// resource, decoded by the system's imaging component, is painted inside the region its window
// makes at that step (every outline point, and the ball's diameter, scaled by MulDiv) and black
// outside it, at every step the pictures are drawn for.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include <windows.h>

#include <wincodec.h>

#include "court/Outlines.h"
#include "res/resource.h"

namespace {

// Each step must be a multiple of 25, because the test derives the resource identifier from
// percent / 25.
constexpr int kDrawnSteps[] = {125, 150, 175, 200, 225, 250, 300};
constexpr int kBallDiameter = 50;  // pixels at 100 %

// HRGN is a pointer type, so a unique_ptr can own it once given this deleter. Every early return
// then frees the regions made so far.
struct RegionDeleter {
  void operator()(HRGN region) const { DeleteObject(region); }
};
using Region = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

// A COM interface pointer released when it goes out of scope.
template <typename T>
struct ComPointer {
  // Starts null so that its address can be handed to a creating call as the out parameter. If that
  // call is never reached, the destructor finds null and releases nothing.
  T* pointer = nullptr;
  ~ComPointer() {
    if (pointer != nullptr)
      pointer->Release();
  }
  T* operator->() const { return pointer; }
};

// Finds the resource in the running executable itself. A failed lookup, load or lock falls through
// as null to the single check below and yields an empty vector, which DecodePng treats as a
// failure.
std::vector<uint8_t> ResourceBytes(LPCSTR type, int id) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr)
    return {};
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // The locked memory belongs to the module and is never freed here. The copy gives DecodePng a
  // writable buffer of its own, as the WIC stream takes a non-const pointer.
  return std::vector<uint8_t>(bytes, bytes + SizeofResource(module, info));
}

// The pixels of a PNG as 0x00RRGGBB, top row first, decoded by WIC; empty on failure.
std::vector<DWORD> DecodePng(std::vector<uint8_t> bytes, UINT* width, UINT* height) {
  // Locals are released in reverse order, so the converter goes first and the factory last. The
  // stream reads from the caller's buffer without copying it; bytes is a parameter and outlives
  // all five pointers.
  ComPointer<IWICImagingFactory> factory;
  ComPointer<IWICStream> stream;
  ComPointer<IWICBitmapDecoder> decoder;
  ComPointer<IWICBitmapFrameDecode> frame;
  ComPointer<IWICFormatConverter> converter;
  // The order matters: each call uses the pointer filled by an earlier one, and || stops at the
  // first failure, so a null pointer is never called through. COM must already be initialised on
  // this thread, which the suite's set-up does.
  if (bytes.empty() ||
      FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory.pointer))) ||
      FAILED(factory->CreateStream(&stream.pointer)) ||
      FAILED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.pointer, nullptr,
                                              WICDecodeMetadataCacheOnDemand, &decoder.pointer)) ||
      FAILED(decoder->GetFrame(0, &frame.pointer)) ||
      FAILED(factory->CreateFormatConverter(&converter.pointer)) ||
      FAILED(converter->Initialize(frame.pointer, GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(width, height)))
    return {};
  std::vector<DWORD> pixels(static_cast<size_t>(*width) * *height);
  // The stride is exactly four bytes a pixel, so the rows lie in the vector without padding and
  // pixel (x, y) is at y * width + x.
  if (FAILED(converter->CopyPixels(nullptr, *width * 4, static_cast<UINT>(pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pixels.data()))))
    return {};
  return pixels;
}

std::vector<POINT> Scaled(const POINT* points, size_t count, int percent) {
  std::vector<POINT> scaled(points, points + count);
  for (POINT& point : scaled)
    point = {MulDiv(point.x, percent, 100), MulDiv(point.y, percent, 100)};
  return scaled;
}

enum class Shape { kBackboard, kNet, kScoreboard, kBall };

// Each window's region at a step: its outline with every point scaled, the ball's circle scaled.
Region MakeScaledRegion(Shape shape, int percent) {
  switch (shape) {
    case Shape::kBackboard: {
      std::vector<POINT> points = Scaled(backboardOutline, std::size(backboardOutline), percent);
      return Region(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING));
    }
    case Shape::kScoreboard: {
      std::vector<POINT> points = Scaled(scoreboardOutline, std::size(scoreboardOutline), percent);
      return Region(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING));
    }
    case Shape::kBall: {
      // The diameter is rounded once and used for both sides, so the bounding box stays square: 50
      // at 125 % is 62.5 and becomes 63.
      const int diameter = MulDiv(kBallDiameter, percent, 100);
      return Region(CreateEllipticRgn(0, 0, diameter, diameter));
    }
    case Shape::kNet: {
      std::vector<POINT> outlinePoints = Scaled(netOutline, std::size(netOutline), percent);
      std::vector<POINT> holePoints = Scaled(netHoles, std::size(netHoles), percent);
      // The net is built in two parts, the outer outline and the holes between its cords, and the
      // holes are then cut out. Both are scaled point by point before the cut, not after it.
      Region outline(CreatePolyPolygonRgn(outlinePoints.data(), netOutlineCounts,
                                          static_cast<int>(std::size(netOutlineCounts)),
                                          ALTERNATE));
      Region holes(CreatePolyPolygonRgn(holePoints.data(), netHoleCounts,
                                        static_cast<int>(std::size(netHoleCounts)), ALTERNATE));
      // A null region or a failed combination gives a null result, which the test reports through
      // its assertion instead of comparing against a wrong shape. The outline serves as both
      // source and destination of the difference.
      if (!outline || !holes ||
          CombineRgn(outline.get(), outline.get(), holes.get(), RGN_DIFF) == ERROR)
        return nullptr;
      return outline;
    }
  }
  return nullptr;
}

struct PictureCase {
  int id;
  Shape shape;
  int frameHeight;  // pixels at 100 %; the region is tested against each frame of the strip
};

// GoogleTest finds this by its name and uses it to describe the parameter in its output, in place
// of a dump of the struct's bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << "picture " << c.id;
}

class ScaledPictureShapeTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  // The decoding in the test body needs COM on the same thread. SUCCEEDED also accepts S_FALSE,
  // the answer when COM was initialised there before.
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_P(ScaledPictureShapeTest, PaintsExactlyItsWindowsRegionAtEveryDrawnStep) {
  const PictureCase& c = GetParam();
  for (int percent : kDrawnSteps) {
    SCOPED_TRACE(testing::Message() << percent << " %");
    UINT width = 0;
    UINT height = 0;
    // The identifier is the bitmap's own times 100 plus the step's number of 25 % units. Bitmap
    // 103 at 125 % gives 10300 + 5 = 10305.
    std::vector<DWORD> pixels =
        DecodePng(ResourceBytes("PNG", c.id * 100 + percent / 25), &width, &height);
    ASSERT_FALSE(pixels.empty());
    const UINT frameHeight = MulDiv(c.frameHeight, percent, 100);
    // A strip must hold whole frames, or the y % frameHeight below would test later frames against
    // shifted rows of the region.
    ASSERT_EQ(height % frameHeight, 0u);
    Region region = MakeScaledRegion(c.shape, percent);
    ASSERT_NE(region, nullptr);
    int outside = 0;
    int unpainted = 0;
    for (UINT y = 0; y < height; ++y) {
      for (UINT x = 0; x < width; ++x) {
        // Black stands for "not painted", so a picture may not use pure black inside its window's
        // region.
        bool painted = (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != 0;
        // Folds each frame of a strip onto the one region, which starts at row 0. With frames of
        // 100 rows, row 250 is tested as row 50 of the third frame.
        bool inRegion = PtInRegion(region.get(), x, y % frameHeight) != FALSE;
        // The counter rises only for a wrong pixel, as && evaluates it last. Only the first five
        // are reported one by one, while the count goes on for the check after the loops.
        if (painted && !inRegion && ++outside <= 5)
          ADD_FAILURE() << "painted pixel (" << x << ", " << y << ") lies outside the region";
        if (inRegion && !painted && ++unpainted <= 5)
          ADD_FAILURE() << "black pixel (" << x << ", " << y << ") shows inside the region";
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(unpainted, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(CourtAndBall,
                         ScaledPictureShapeTest,
                         ::testing::Values(PictureCase{IDB_BACKBOARD, Shape::kBackboard, 134},
                                           PictureCase{IDB_NET, Shape::kNet, 76},
                                           PictureCase{IDB_SCOREBOARD, Shape::kScoreboard, 35},
                                           PictureCase{IDB_BALL, Shape::kBall, 50}));

}  // namespace
