#pragma once
// The pieces code-built screen and popup templates are laid out from: a child placed by anchors,
// a coloured panel, a label, a button panel. Anchors are fractions of the parent: left, bottom,
// width, height.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/QuarnText.h"

#include <string>

namespace pitlune::template_boxes {

// A child of `parent` laid out by anchors, with no size of its own beyond them.
kiln::GameObject& Box(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

// A box with an image of one colour.
kiln::GameObject& Panel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour);

// A popup's cover over the whole screen, drawing nothing: it takes the taps that would reach what
// lies below the popup (the screen's and the bars' controls), as a modal popup does. Made the
// parent's first child, below the popup's own controls.
kiln::GameObject& TapBlocker(kiln::GameObject& parent);

// A label that lets taps through to what lies below it, in the text's own colour.
QuarnText& Label(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

// A label that lets taps through, in white: the labels over the templates' coloured panels.
QuarnText& WhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

// A white label that lets taps through and shows its text as set, not looked up as a key.
QuarnText& LiteralWhiteLabel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors);

// A flat button panel: no colour tint, so the panel keeps its colour in every state and a
// capture shows it. (The tint sets the target's colour outright, white when idle; should it have
// run as the button woke, the panel's colour is set again.)
kiln::Button& ButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour);

// A button panel with the button's default colour tint over its image: idle it shows `colour`,
// pressed, highlighted or disabled the default tint's shade of it.
kiln::Button& TintedButtonPanel(kiln::GameObject& parent, const std::string& name, kiln::Rect anchors, kiln::Color colour);

// Sets the button's colour tint to the default tint's shades of `colour`, the colour of the
// panel it tints (a button added to a panel later keeps the panel's colour idle).
void TintFromColour(kiln::Button& button, kiln::Color colour);

// A button's caption: a white label named "Caption" over the button, centred, its text the
// localisation's text for `key` (what a player reads on the button).
QuarnText& Caption(kiln::Button& button, const std::string& key);

}  // namespace pitlune::template_boxes
