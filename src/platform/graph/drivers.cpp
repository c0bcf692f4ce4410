// The two linked SuperVGA drivers: their header names and mode tables, indexed by mode number.
#include <array>

#include "platform/graph/driver_image.h"

namespace rastex {
namespace {

constexpr std::array<DriverMode, 8> kSvga256Modes = {{
    {320, 200},         // 0
    {640, 400},         // 1
    {640, 480},         // 2
    {800, 600},         // 3
    {1024, 768},        // 4
    {640, 350},         // 5
    {1280, 1024},       // 6
    kNativeDriverMode,  // 7: whatever size the display shows now
}};

constexpr std::array<DriverMode, 7> kSvga16Modes = {{
    {320, 200},    // 0
    {640, 200},    // 1
    {640, 350},    // 2
    {640, 480},    // 3
    {800, 600},    // 4
    {1024, 768},   // 5
    {1280, 1024},  // 6
}};

constexpr DriverImage kSvga256Driver{"SVGA256M", 256, kSvga256Modes, 9000, 10000};
constexpr DriverImage kSvga16Driver{"SVGA16M", 16, kSvga16Modes, 9000, 10000};

}  // namespace

const DriverImage& LinkedSvga256Driver() { return kSvga256Driver; }
const DriverImage& LinkedSvga16Driver() { return kSvga16Driver; }

}  // namespace rastex
