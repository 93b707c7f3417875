// colormaps_wm_test.cpp: the bookkeeping of root-colormap pushes in
// core/colormaps.cpp, without a display: while a push is open nothing is
// installed (an X call here would crash, there is no display), the window
// chosen meanwhile is remembered, and only the last of nested undo calls
// installs it. Every colormap is the one installed last, so no X call is due.
#include <gtest/gtest.h>

#include "core/colormaps.h"
#include "core/globals.h"

namespace {

class ColormapPushes : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Scr;
    Scr.RootWindow = 1;
    Scr.WindowList.ClientWindow = 1;
    Scr.WindowList.Attributes.colormap = 0x20;
    Scr.WindowList.ColormapWindowCount = 0;
    Scr.WindowList.Next = nullptr;
    Scr.RootColormapPushes = 0;
    Scr.ColormapOwnerBeforePush = &Scr.WindowList;
    a_ = ManagedWindow{};
    a_.ClientWindow = 0x400001;
    a_.Attributes.colormap = 0x20;
    last_cmap = 0x20;
    colormap_win = None;
  }
  void TearDown() override { Scr = saved_; }

  ScreenState saved_;
  ManagedWindow a_;
};

TEST_F(ColormapPushes, ChoiceDuringAPushIsInstalledWhenItCloses) {
  InstallWindowColormaps(&a_);
  EXPECT_EQ(colormap_win, a_.ClientWindow);
  InstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 1);
  EXPECT_EQ(colormap_win, Scr.RootWindow) << "the root's colormaps during the push";
  EXPECT_EQ(Scr.ColormapOwnerBeforePush, &a_) << "the owner before the push is kept";

  // A window chosen meanwhile is remembered, installed later.
  a_.Attributes.colormap = 0x21;  // would need an X call if installed now
  InstallWindowColormaps(&a_);
  EXPECT_EQ(Scr.ColormapOwnerBeforePush, &a_);
  EXPECT_EQ(last_cmap, 0x20u) << "nothing installed while the push is open";
  a_.Attributes.colormap = 0x20;
  UninstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 0);
  EXPECT_EQ(colormap_win, a_.ClientWindow);
}

TEST_F(ColormapPushes, NestedPushesNeedAsManyUndos) {
  InstallWindowColormaps(&a_);
  InstallRootColormap();
  InstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 2);
  UninstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 1);
  EXPECT_EQ(colormap_win, Scr.RootWindow) << "one undo of two reinstalls nothing";
  UninstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 0);
  EXPECT_EQ(colormap_win, a_.ClientWindow);
  UninstallRootColormap();
  EXPECT_EQ(Scr.RootColormapPushes, 0) << "an undo without a push stays at zero";
}

TEST_F(ColormapPushes, OwnerGoneDuringThePushFallsBackToTheRoot) {
  InstallWindowColormaps(&a_);
  InstallRootColormap();
  Scr.ColormapOwnerBeforePush = nullptr;  // as the destruction of the owner leaves it
  UninstallRootColormap();
  EXPECT_EQ(colormap_win, Scr.RootWindow);
  EXPECT_EQ(Scr.ColormapOwnerBeforePush, &Scr.WindowList);
}

}  // namespace
