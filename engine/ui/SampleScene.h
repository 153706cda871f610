#pragma once
// A small UI scene for looking at the renderer (kiln-host --scene UISample) and for the
// capture test, laid out for a 320 x 200 screen and scaled to fit others:
//   a red panel (0,0)-(200,200), a half-transparent blue box (100,50)-(200,150) on a canvas in
//   front, a dark grey box (220,20)-(300,100) with a rectangle mask clipping a green image that
//   starts at (260,60), a white label "Pitlune" at (205,150), and a button over the red panel
//   (20,20)-(80,60) whose clicks turn it yellow.

namespace kiln {

class Engine;

void BuildUiSampleScene(Engine& engine);

}  // namespace kiln
