// What the decoder's parts share: each reads one kind of block into the Edid it is handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/edid/edid.h"
#include "platform/edid/timing_tables.h"

namespace rastex::edid::detail {

using Block = std::span<const uint8_t>;

constexpr size_t kDescriptorSize = 18;

inline uint16_t Le16(Block b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline uint32_t Le24(Block b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16);
}

// Lists a timing named by code; a null format is a code no table knows.
void AddCodedTiming(const VideoFormat* f, ModeSource source, Edid& e, bool native = false,
                    bool preferred = false);
// A display descriptor of the base block's kind, wherever it sits.
void ReadDescriptor(Block d, Edid& e);

bool Plausible(const Mode& m);
bool KeepTiming(const DetailedTiming& t, Edid& e);
bool ReadDetailedTiming(Block d, int block, Edid& e);

void OfferVrr(const RefreshRange& range, Edid& e);
void OfferNative(const NativeSize& native, Edid& e);

void ReadBaseBlock(Block b, Edid& e);
void ReadCtaBlock(Block b, int index, Edid& e);
void ReadDisplayIdBlock(Block b, int index, Edid& e);

}  // namespace rastex::edid::detail
