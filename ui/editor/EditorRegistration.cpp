// Compiled into every effect module (and the tests that open editors), so
// OrvaneProcessor::createEditor builds the board editor from the moment the
// module is loaded.
#include "OrvaneProcessor.h"
#include "board/OrvaneBoard.h"

namespace
{
const bool editorFactoryInstalled = []
{
    orvane::OrvaneProcessor::setEditorFactory (&orvane::createBoardEditor);
    return true;
}();
} // namespace
