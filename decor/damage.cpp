// damage.cpp: the queue of records with exposed pieces, and its repaint once
// the event queue is drained (see damage.h). The painting itself is SetBorder,
// SetTitleBar and DrawIconWindow.
#include "decor/damage.h"

#include <cstddef>
#include <vector>

#include "core/globals.h"
#include "decor/draw.h"
#include "winops/icons.h"

namespace {

// The records with Damage to repaint, each once (DamageQueued), at the
// place DamageSlot says. A record forgotten while queued leaves a null
// entry, so that taking it off costs nothing whatever the queue's length.
std::vector<ManagedWindow *> queued;
size_t waiting = 0;  // the entries of queued that are not null

bool Shown(const ManagedWindow *t) {
  if (t->Desk != Scr.CurrentDesk) return false;
  return (t->Flags & (WF_ICONIFIED | WF_MAPPED | WF_MAP_PENDING)) != 0;
}

}  // namespace

uint32_t PieceBit(const ManagedWindow *t, Window w) {
  if (w == None) return 0;
  if (w == t->IconLabelWindow || w == t->IconImageWindow) return PIECE_ICON;
  if (w == t->TitleWindow) return PIECE_TITLE;
  for (int i = 0; i < 5; i++) {
    if (w == t->LeftButtons[i]) return PIECE_LEFT_BUTTON << i;
    if (w == t->RightButtons[i]) return PIECE_RIGHT_BUTTON << i;
  }
  for (int i = 0; i < 4; i++) {
    if (w == t->SideWindows[i]) return PIECE_SIDE << i;
    if (w == t->CornerWindows[i]) return PIECE_CORNER << i;
  }
  if (w == t->FrameWindow) return PIECE_FRAME;
  return 0;
}

namespace {
void Queue(ManagedWindow *t, uint32_t bits) {
  t->Damage |= bits;
  if (!t->DamageQueued) {
    t->DamageQueued = true;
    t->DamageSlot = queued.size();
    queued.push_back(t);
    waiting++;
  }
}
}  // namespace

void NoteDamage(ManagedWindow *t, Window w) {
  if (!t || !Shown(t)) return;
  const uint32_t bit = PieceBit(t, w);
  if (bit != 0) Queue(t, bit);
}

void NoteFocusColours(ManagedWindow *t) {
  if (t) Queue(t, PIECE_RECOLOUR | PIECE_ALL);
}

void ForgetDamage(ManagedWindow *t) {
  if (!t || !t->DamageQueued) return;
  queued[t->DamageSlot] = nullptr;
  waiting--;
  t->DamageQueued = false;
  t->Damage = 0;
}

bool HaveDamage() { return waiting != 0; }

void PaintDamage() {
  if (waiting == 0) {
    queued.clear();
    return;
  }
  // The entries there are now; a record a repaint forgets is skipped, one it
  // queues again waits for the next drain.
  const size_t now = queued.size();
  for (size_t i = 0; i < now; i++) {
    ManagedWindow *t = queued[i];
    if (t == nullptr) continue;
    queued[i] = nullptr;
    waiting--;
    t->DamageQueued = false;
    const uint32_t damage = t->Damage;
    t->Damage = 0;
    if (damage & PIECE_RECOLOUR) {
      RecolourBorder(t);
      continue;
    }
    if (damage == 0 || !Shown(t)) continue;
    if (t->Flags & WF_ICONIFIED) {
      if (damage & PIECE_ICON) DrawIconWindow(t);
    } else if (damage == PIECE_TITLE) {
      SetTitleBar(t, Scr.Hilite == t, false);
    } else if (damage & ~PIECE_ICON) {
      RepaintPieces(t, damage);
    }
  }
  queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(now));
  for (size_t i = 0; i < queued.size(); i++)
    if (queued[i] != nullptr) queued[i]->DamageSlot = i;
}
