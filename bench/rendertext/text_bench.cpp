// Documents of text through a real job: pages of 60 lines of 11-point
// TrueType text (DejaVu Sans) printed through the print-core host and the
// plug-in module into the sample printer's spool file, as a user prints
// them (the job opened and framed, glyphs downloaded into the printer's
// memory as large as the device data says), in a process of its own: the
// first document in the process and a later one. Ghostscript prints the
// same lines in the same face to its PCL XL colour device in the same run,
// as its own process, start-up included. See bench/render/documents.h.
#include "documents.h"

int main(int argc, char** argv) { return render_bench::DocumentsMain(argc, argv, {render_bench::Kind::Text}); }
