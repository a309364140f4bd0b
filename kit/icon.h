// @file The program's icon: a face put together from shifted strips, as an identikit builds one, on a
// steel plate with a brass rim. Full colour with an alpha channel, for the desktop (not the palette).
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

inline constexpr int KitIconSize = 256;
inline constexpr char KitIconFileName[] = "likoton.png";

QImage KitProgramIcon(int size = KitIconSize);
// The icon of KitIconSize as a PNG file's bytes.
std::vector<std::uint8_t> KitProgramIconPng();
