#pragma once
// What the program's tests read in a picture the engine rendered of the open UI: a region's
// rectangle in the picture's pixels (found from its object), the text it shows, that text's
// colour and how many of its pixels the screen shows (nothing drawn over them), and checks that
// a text is drawn in its region and that a region shows its colour.

#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Screen.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/Engine.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::client::rendered {

struct Region {
    bool shown = false;  // the object exists and is active
    // The rectangle in the picture's pixels, rows from the top.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The first active text below the object (itself included) that shows one, and its colour.
    std::string text;
    kiln::Color textColour;
    // The text's pixels the screen shows inside the region (see TextPixelsShown).
    int textPixelsShown = 0;
};

inline const QuarnText* FirstText(const kiln::GameObject& object) {
    if (!object.IsActiveInHierarchy()) return nullptr;
    if (const auto* text = object.GetComponent<QuarnText>(); text != nullptr && text->IsActiveAndEnabled() && !text->GetText().empty()) {
        return text;
    }
    for (const kiln::GameObject* child : object.GetChildren()) {
        if (const QuarnText* found = FirstText(*child)) return found;
    }
    return nullptr;
}

// The pixels inside `region` that change when the first text below `object` is hidden: the
// text's own pixels as the screen shows them (none when something is drawn over it).
inline int TextPixelsShown(kiln::HeadlessHost& host, const kiln::GameObject& object, const Region& region) {
    const QuarnText* text = FirstText(object);
    if (text == nullptr) return 0;
    kiln::GameObject& label = const_cast<kiln::GameObject&>(text->GetGameObject());
    const kiln::CaptureImage with = host.Capture();
    label.SetActive(false);
    const kiln::CaptureImage without = host.Capture();
    label.SetActive(true);
    int changed = 0;
    for (int y = std::max(region.top, 0); y < std::min({region.bottom, with.height, without.height}); ++y) {
        for (int x = std::max(region.left, 0); x < std::min({region.right, with.width, without.width}); ++x) {
            const kiln::Color32 a = with.At(x, y), b = without.At(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
        }
    }
    return changed;
}

// The region `object` is now, in a picture of the host's screen.
inline Region RegionOf(kiln::HeadlessHost& host, const kiln::GameObject* object) {
    Region region;
    const auto* rect = object != nullptr ? object->GetComponent<kiln::RectTransform>() : nullptr;
    if (rect == nullptr || !object->IsActiveInHierarchy()) return region;
    const int height = host.GetEngine().GetScreen().GetHeight();
    const auto corners = rect->GetWorldCorners();
    region.shown = true;
    region.left = static_cast<int>(std::lround(std::min(corners[0].x, corners[2].x)));
    region.right = static_cast<int>(std::lround(std::max(corners[0].x, corners[2].x)));
    region.top = height - static_cast<int>(std::lround(std::max(corners[0].y, corners[2].y)));
    region.bottom = height - static_cast<int>(std::lround(std::min(corners[0].y, corners[2].y)));
    if (const QuarnText* text = FirstText(*object)) {
        region.text = text->GetText();
        region.textColour = text->GetColor();
        region.textPixelsShown = TextPixelsShown(host, *object, region);
    }
    return region;
}

// The tappable control whose path ends in "/<name>" (the home's "StoreTab", say), or empty.
inline std::string TappablePathTo(kiln::HeadlessHost& host, const QuarnScreenManager& screens, const std::string& name) {
    const std::string end = "/" + name;
    for (const std::string& path : tappaths::TappableControls(host.GetEngine(), screens)) {
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0) return path;
    }
    return {};
}

// The host's screen as the engine renders it, written to `file` and read back.
inline std::optional<kiln::CaptureImage> Picture(kiln::HeadlessHost& host, const std::filesystem::path& file, std::string& error) {
    if (!kiln::WritePng(host.Capture(), file.string(), &error)) return std::nullopt;
    return kiln::ReadPng(file.string(), &error);
}

inline bool Near(kiln::Color32 at, kiln::Color colour) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return std::abs(at.r - channel(colour.r)) <= 8 && std::abs(at.g - channel(colour.g)) <= 8 && std::abs(at.b - channel(colour.b)) <= 8;
}

// The pixels of the region's rectangle in `colour`, and the rectangle's area.
inline std::pair<int, int> InColour(const kiln::CaptureImage& image, const Region& region, kiln::Color colour) {
    int count = 0, area = 0;
    for (int y = std::max(region.top, 0); y < std::min(region.bottom, image.height); ++y) {
        for (int x = std::max(region.left, 0); x < std::min(region.right, image.width); ++x) {
            ++area;
            if (Near(image.At(x, y), colour)) ++count;
        }
    }
    return {count, area};
}

// The region's text is drawn in it: some of its pixels, not most, are in the text's colour.
inline void ExpectTextDrawn(const kiln::CaptureImage& image, const Region& region, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(region.shown);
    ASSERT_FALSE(region.text.empty()) << "no text";
    const auto [inText, area] = InColour(image, region, region.textColour);
    EXPECT_GE(inText, 12) << "'" << region.text << "' is not drawn";
    EXPECT_LT(inText, area / 2) << "'" << region.text << "' cannot be read over its region";
    EXPECT_GE(region.textPixelsShown, 12) << "'" << region.text << "' is covered";
}


// The region shows `colour` over most of it (a label on it takes the rest).
inline void ExpectMostly(const kiln::CaptureImage& image, const Region& region, kiln::Color colour, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(region.shown);
    const auto [count, area] = InColour(image, region, colour);
    EXPECT_GT(count, area / 2);
}

}  // namespace pitlune::client::rendered
