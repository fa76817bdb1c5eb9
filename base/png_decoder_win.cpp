// decode_png on Windows, through the Windows Imaging Component's PNG decoder (libpng's is
// base/png_decoder.cpp). Any thread: COM is set up for the calling thread when it is not already
// (and left as it was afterwards).
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
// clang-format on

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "base/png_decoder.h"
#include "platform/win32/support/com_apartment.h"
#include "platform/win32/support/com_ref.h"
#include "platform/win32/support/error_text.h"

namespace tarnwick {
namespace {

using win32::ComRef;
using win32::hresult_text;

Error invalid_png(std::string_view step, HRESULT result) {
  return fail("invalid PNG data: " + std::string(step) + ": " + hresult_text(result));
}

std::uint32_t big_endian_at(std::span<const std::uint8_t> data, std::size_t offset) {
  return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
         (std::uint32_t{data[offset + 2]} << 8) | data[offset + 3];
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t byte : bytes)
    crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

struct HeaderSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Walks the chunks before WIC sees the data, so every WIC version (Windows' own decodes lazily,
// Wine's all at once) answers the same: the header chunk comes first and gives the size, which
// the caller judges before any decoding; critical chunks (IHDR, PLTE, IDAT, IEND) must carry
// their checksum; the data must hold whole chunks up to IEND.
Result<HeaderSize> read_chunks(std::span<const std::uint8_t> data) {
  constexpr std::size_t kSignatureSize = 8;
  HeaderSize size;
  bool first = true;
  for (std::size_t offset = kSignatureSize;;) {
    if (data.size() - offset < 12)
      return fail("invalid PNG data: the data ends too early");
    const std::uint32_t length = big_endian_at(data, offset);
    if (length > 0x7FFFFFFFu || data.size() - offset - 12 < length)
      return fail("invalid PNG data: the data ends too early");
    const auto chunk = data.subspan(offset + 4, 4 + std::size_t{length});
    const std::string type(chunk.begin(), chunk.begin() + 4);
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && crc32(chunk) != big_endian_at(data, offset + 8 + length))
      return fail("invalid PNG data: bad checksum in the " + type + " chunk");
    if (first) {
      if (type != "IHDR" || length != 13)
        return fail("invalid PNG data: the header chunk is missing");
      size.width = big_endian_at(data, offset + 8);
      size.height = big_endian_at(data, offset + 12);
      if (size.width == 0 || size.height == 0)
        return fail("invalid PNG data: the image has no pixels");
      first = false;
    }
    if (type == "IEND")
      return size;
    offset += 12 + std::size_t{length};
  }
}

// Rows are copied in bands, since one copy call counts its buffer in 32 bits.
constexpr std::size_t kBandBytes = std::size_t{64} << 20;

}  // namespace

Result<DecodedImage> decode_png(std::span<const std::uint8_t> data, const ImageSizeCheck& accept) {
  if (!has_png_signature(data))
    return fail("unsupported image format: expected PNG");
  if (data.size() > UINT_MAX)
    return fail("invalid PNG data: more than 4 GiB of data");
  auto header = read_chunks(data);
  if (!header)
    return header.take_error();
  if (header->width > INT_MAX / 4 || header->height > INT_MAX)
    return fail("invalid PNG data: the image is too wide");
  auto accepted = accept(header->width, header->height);
  if (!accepted)
    return accepted.take_error();

  const win32::ApartmentScope com(win32::ApartmentKind::kMultithreaded);
  if (!com.usable())
    return fail("invalid PNG data: the decoder could not start (COM unavailable)");

  ComRef<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(factory.put()));
  if (FAILED(result))
    return fail("invalid PNG data: the decoder could not start: " + hresult_text(result));
  ComRef<IWICStream> stream;
  result = factory->CreateStream(stream.put());
  if (SUCCEEDED(result)) {
    // The stream only reads the caller's bytes; WIC's signature takes them as writable.
    result = stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                          static_cast<DWORD>(data.size()));
  }
  if (FAILED(result))
    return fail("invalid PNG data: the decoder could not start: " + hresult_text(result));
  ComRef<IWICBitmapDecoder> decoder;
  result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put());
  if (FAILED(result))
    return fail("invalid PNG data: the decoder could not start: " + hresult_text(result));
  result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand);
  if (FAILED(result))
    return invalid_png("header", result);
  ComRef<IWICBitmapFrameDecode> frame;
  result = decoder->GetFrame(0, frame.put());
  if (FAILED(result))
    return invalid_png("frame", result);

  UINT width = 0;
  UINT height = 0;
  result = frame->GetSize(&width, &height);
  if (FAILED(result))
    return invalid_png("size", result);
  if (width != header->width || height != header->height)
    return fail("invalid PNG data: the decoder read another size than the header's");

  // Straight (not premultiplied) alpha, as PNG stores it; blue and red are swapped below, since
  // every WIC version converts to BGRA while RGBA needs Windows 8's converter.
  ComRef<IWICFormatConverter> converter;
  result = factory->CreateFormatConverter(converter.put());
  if (SUCCEEDED(result)) {
    result =
        converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                              nullptr, 0.0, WICBitmapPaletteTypeCustom);
  }
  if (FAILED(result))
    return invalid_png("pixel format", result);

  DecodedImage image;
  image.width = width;
  image.height = height;
  const std::size_t row_bytes = std::size_t{width} * 4;
  image.rgba.resize(row_bytes * height);
  const UINT band_rows = static_cast<UINT>(std::max<std::size_t>(1, kBandBytes / row_bytes));
  for (UINT top = 0; top < height; top += band_rows) {
    const UINT rows = std::min(band_rows, height - top);
    const WICRect band{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
    result = converter->CopyPixels(&band, static_cast<UINT>(row_bytes),
                                   static_cast<UINT>(row_bytes * rows),
                                   image.rgba.data() + row_bytes * top);
    if (FAILED(result))
      return invalid_png("pixels", result);
  }
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    std::swap(image.rgba[i], image.rgba[i + 2]);
  return image;
}

}  // namespace tarnwick
