#pragma once
// Bit toggles: a toggle with a CheckBit entry stands for one bit of its
// CheckT width (little-endian) instead of a value to write. Open shows the
// bit; save sets it when ticked and clears it when unticked, keeping every
// other bit; a greyed box leaves it alone. CheckV is then ignored.
#include <cstdint>
#include <optional>
#include <string>

namespace savepane {

struct ToggleSlot;
class SaveFileAccess;

// The bit number, or nullopt for a toggle without CheckBit (it writes its
// value as before) and for one whose CheckBit is unusable (see why).
std::optional<int> toggleBit(const ToggleSlot& toggle);
bool isBitToggle(const ToggleSlot& toggle);
// Why a toggle's CheckBit or width is unusable; empty when it is fine.
std::string toggleBitProblem(const ToggleSlot& toggle);

// The check-box value for the file's bit: 1 set, 0 clear; nullopt when it
// cannot be read.
std::optional<int> readToggleBit(SaveFileAccess& file, const ToggleSlot& toggle);

}  // namespace savepane
