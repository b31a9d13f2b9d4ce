// Tests of workspaces, tabs, undo, the clipboard, frames and text boxes.
#include <gtest/gtest.h>
