// layout.cpp: pure menu arithmetic: item layout, the side strip, where a menu
// window goes on the screen, the item under a point and the sub-menu
// triangle. No Xlib calls.
#include "menus/layout.h"

#include <algorithm>

// Two passes: the first finds the column widths over all items, the second places each item, since
// centred titles and Text2X need the final widths.
MenuLayout LayoutMenuItems(const std::vector<ItemMetrics> &items, int entry_height) {
  MenuLayout m;
  int width = 0, width2 = 0, width_left = 0;
  bool any_label2 = false;
  for (const ItemMetrics &it : items) {
    unsigned w = static_cast<unsigned>(it.LabelWidth);
    if (it.HasPicture && it.PictureWidth > w) w = it.PictureWidth;
    int wi = static_cast<int>(w);
    if (it.SubMenu) wi += 15;  // room for the triangle
    if (wi < 1) wi = 1;
    width = std::max(width, wi);
    const int w2 = it.HasLabel2 ? it.Label2Width : 0;
    width2 = std::max(width2, w2);
    if (it.HasLabel2 && !it.Label2Empty) any_label2 = true;
    if (it.HasLeftPicture)
      width_left = std::max(width_left, static_cast<int>(it.LeftPictureWidth) + 3);
  }
  // A right label that is not empty but measures 0 still counts as a column, so the wider margin
  // below is chosen.
  if (any_label2 && width2 < 1) width2 = 1;

  // Tests width2 before its own margin is added. Widest label 80 and right label 40 give columns
  // of 95 and 55; without right labels they are 90 and 15.
  width += width2 > 0 ? 15 : 10;
  width2 += 15;
  width_left += 7;
  m.Width = static_cast<short>(width);
  m.Width2 = static_cast<short>(width2);
  m.WidthLeft = static_cast<short>(width_left);

  int y = 2;
  for (const ItemMetrics &it : items) {
    ItemPlace p;
    p.ItemY = static_cast<short>(y);
    int text_x = m.WidthLeft + 5;
    int h;
    const bool both_empty = it.LabelEmpty && (!it.HasLabel2 || it.Label2Empty);
    if (it.Title) {
      // A title without a key hint is centred over the three columns.
      if (!it.HasLabel2) text_x = (m.Width + m.Width2 + m.WidthLeft - it.LabelWidth) / 2;
      h = both_empty ? 4 : entry_height + 4;
    } else {
      h = both_empty ? 4 : entry_height;
    }
    // This picture adds to the text height, while a left picture only raises the minimum: with
    // entry_height 20, a height of 32 gives 52 here but 36 there.
    if (it.HasPicture) h += static_cast<int>(it.PictureHeight);
    if (it.HasLeftPicture) h = std::max(h, static_cast<int>(it.LeftPictureHeight) + 4);
    p.TextX = static_cast<short>(text_x);
    p.ItemHeight = static_cast<short>(h);
    p.Text2X = static_cast<short>(m.WidthLeft + m.Width - 5);
    // Advancing by the stored height makes the bands abut, so a y inside the list matches one
    // item.
    y += p.ItemHeight;
    m.Items.push_back(p);
  }
  m.Height = static_cast<short>(y + 3);
  return m;
}

int SideStripWidth(unsigned picture_width, unsigned picture_height, int menu_height) {
  // The sign test comes first because a negative height would turn huge as unsigned.
  if (menu_height > 0 && picture_height < static_cast<unsigned>(menu_height))
    return static_cast<int>(picture_width) + 3;
  return -1;
}

MenuPlace PlaceMenu(const MenuPlaceInput &in) {
  MenuPlace out;
  int x = in.X, y = in.Y;
  if (in.HasPos) {
    x = in.PosX;
    if (x < 0) x += in.ScreenWidth - in.Width;
    y = in.PosY;
    // A negative position counts from the whole screen's edge, and the monitor is chosen from the
    // result.
    if (y < 0) y += in.ScreenHeight - in.Height;
    out.Stashed = true;
    out.StashedX = x;
    out.StashedY = y;
  }
  MonitorRect area{0, 0, in.ScreenWidth, in.ScreenHeight};
  const int monitor = MonitorIndexAt(in.Monitors, x, y);
  if (monitor >= 0) area = in.Monitors[static_cast<size_t>(monitor)];
  const int right = area.X + area.Width, bottom = area.Y + area.Height;
  bool clamp_right = true;
  if (in.PrevActiveMenuX != -1) {
    // A sub-menu that does not fit right of its parent opens on its left.
    if (x + in.Width > right - 2)
      x = in.PrevActiveMenuX - in.Width + 2;
    else
      clamp_right = false;
  }
  if (clamp_right && x + in.Width > right - 2) x = right - in.Width - 2;
  // The left and top limits come last, so a menu larger than the area keeps its top left corner
  // visible.
  if (x < area.X) x = area.X;
  if (y + in.Height > bottom - 2) y = bottom - in.Height - 2;
  if (y < area.Y) y = area.Y;
  out.X = x;
  out.Y = y;
  return out;
}

void TitleMenuPosition(const TitleFrame &f, TitlePart part, int button_position, int x,
                       int menu_width, int *out_x, int *out_y) {
  *out_y = f.FrameY + f.BorderWidth + f.TitleHeight;
  switch (part) {
    case TitlePart::LeftButton:
      *out_x = f.FrameX + f.BorderWidth + button_position * f.TitleHeight + 1;
      break;
    case TitlePart::RightButton:
      *out_x = f.FrameX + f.FrameWidth - f.BorderWidth - button_position * f.TitleHeight -
               menu_width + 1;
      break;
    case TitlePart::Title:
      if (x < f.FrameX + f.TitleX) x = f.FrameX + f.TitleX;
      // Applied after the left limit, so a menu wider than the title sticks out on the left.
      if (x + menu_width > f.FrameX + f.TitleX + f.TitleWidth)
        x = f.FrameX + f.TitleX + f.TitleWidth - menu_width + 1;
      *out_x = x;
      break;
  }
}

// The bounds match those in FindEntry: at width 100, wx from 3 to 97 can hit an item.
int ItemAt(const std::vector<ItemPlace> &items, int width, int wx, int wy) {
  if (wx < 3 || wx > width - 3) return -1;
  for (size_t i = 0; i < items.size(); i++)
    if (items[i].ItemY <= wy && wy < items[i].ItemY + items[i].ItemHeight)
      return static_cast<int>(i);
  return -1;
}

Triangle SubMenuTriangle(int menu_width, int item_y, int item_height, int entry_height) {
  // The size is fixed; width 157, item_y 22 and both heights 20 give corners 143, 27, 147, 35.
  const int cy = item_y + item_height / 2;
  const int tx = menu_width - (entry_height - 7) / 2;
  return Triangle{tx - 8, cy - 5, tx - 4, cy + 3};
}
