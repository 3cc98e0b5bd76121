// The main job's skin controls step: a page of the installer (a skin
// dialog with its maximise caption button) with the printers found in two
// skinned lists, one with its bars on the right and one on the left, a
// paper combo box dropped open beside a disabled one, and radio buttons and
// check boxes in each of their states; it prints what the controls report
// and pictures the page and the composed screen in the gallery.
#pragma once

namespace mainjob {

// False when a picture could not be made or a control answered wrongly.
bool RunSkinControlsStep();

}  // namespace mainjob
