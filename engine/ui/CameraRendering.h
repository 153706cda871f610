#pragma once
// How the UI layer draws its canvases through the cameras (UISystem::Render calls it).
//
// A camera that has neither a target texture nor an enabled image effect draws its canvases
// straight onto the screen, in the draw-unit order (cameras by depth, overlays last). A camera
// with a target texture draws its canvases into that texture only; a camera with an enabled
// image effect (ICameraImageEffect) draws into a source texture of its pixel size, which its
// effects then carry to its target or to the screen. The source starts as the background colour
// (CameraClearFlags::SolidColor) or as what the target already holds (Depth, Nothing). Cameras
// with a target texture render first, by depth; a camera with effects that draws to the screen
// renders in its depth's place, also when no canvas uses it.

#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

#include <vector>

namespace kiln {

void RenderCanvases(Engine& engine, const std::vector<UISystem::DrawUnit>& units, CaptureImage& screen);

}  // namespace kiln
