#include "editor/undo.h"

#include "editor/currentglyph.h"

namespace {

constexpr int ringslots = 10;
constexpr int maxdepth = 9;

// One ring of snapshots, slots 1..10, with the newest at `top` (0 after clearing, so the
// first push uses slot 1).
struct Tring {
  Arr1<Tnodes, ringslots> rec;
  Arr1<std::uint16_t, ringslots> contour;
  Arr1<std::uint16_t, ringslots> point;
  int top;
  int depth;
};

Tring undoring;
Tring redoring;

int nextslot(int i) { return i > ringslots - 1 ? 1 : i + 1; }
int prevslot(int i) { return i < 2 ? ringslots : i - 1; }

void push(Tring &ring, const Tnodes &rec, std::uint16_t c, std::uint16_t p) {
  pendingundo = false;
  if (ring.depth < maxdepth) ++ring.depth;
  ring.top = nextslot(ring.top);
  copynodes(ring.rec[ring.top], rec);
  ring.contour[ring.top] = c;
  ring.point[ring.top] = p;
}

void pop(Tring &ring, Tnodes &rec, std::uint16_t &c, std::uint16_t &p) {
  if (ring.depth <= 0) return;
  pendingundo = false;
  // top is never 0 while depth > 0: every push moved it onto a slot.
  copynodes(rec, ring.rec[ring.top]);
  c = ring.contour[ring.top];
  p = ring.point[ring.top];
  ring.top = prevslot(ring.top);
  --ring.depth;
}

void emptyring(Tring &ring) {
  ring.top = 0;
  ring.depth = 0;
}

}  // namespace

bool canundo = false;
bool pendingundo = false;
std::uint16_t lastcontour = 0, lastpoint = 0;
std::uint16_t pendingcontour = 0, pendingpoint = 0;

void pushundo(const Tnodes &rec, std::uint16_t contour, std::uint16_t point) {
  push(undoring, rec, contour, point);
}

void popundo(Tnodes &rec, std::uint16_t &contour, std::uint16_t &point) {
  pop(undoring, rec, contour, point);
}

void pushredo(const Tnodes &rec, std::uint16_t contour, std::uint16_t point) {
  push(redoring, rec, contour, point);
}

void popredo(Tnodes &rec, std::uint16_t &contour, std::uint16_t &point) {
  pop(redoring, rec, contour, point);
}

void clearredo() {
  emptyring(redoring);
  pendingundo = false;
}

void clearrings() {
  emptyring(undoring);
  clearredo();
}

void savedragsnapshot(const Tnodes &rec, std::uint16_t contour, std::uint16_t point) {
  copynodes(pendingoutline, rec);
  pendingcontour = contour;
  pendingpoint = point;
  pendingundo = true;
}

bool commitdragsnapshot() {
  if (!pendingundo) return false;
  pushundo(pendingoutline, pendingcontour, pendingpoint);
  pendingundo = false;
  return true;
}

int undocount() { return undoring.depth; }
int redocount() { return redoring.depth; }

void beginedit() {
  copynodes(lastoutline, outline);
  canundo = true;
  lastcontour = curcontour;
  lastpoint = curpoint;
  pushundo(outline, curcontour, curpoint);
  clearredo();
  // The main window refreshes its Undo and Redo items here.
}

void begindrag() {
  copynodes(lastoutline, outline);
  lastcontour = curcontour;
  lastpoint = curpoint;
  savedragsnapshot(outline, curcontour, curpoint);
}

void commitdrag() {
  if (!commitdragsnapshot()) return;
  clearredo();
  // The main window refreshes its Undo and Redo items here.
}

void canceldragsnapshot() { pendingundo = false; }

void undoedit() {
  // With nothing to undo the buffer stays as it is. Falling back on `lastoutline` there would
  // put a stale state into the buffer (after a glyph change: another glyph's outline) and
  // push the current one onto the redo ring.
  if (undoring.depth == 0) return;
  pushredo(outline, curcontour, curpoint);
  canundo = false;
  popundo(outline, curcontour, curpoint);
  // The main window refreshes its Undo and Redo items here.
}

void redoedit() {
  pushundo(outline, curcontour, curpoint);
  popredo(outline, curcontour, curpoint);
  // The main window refreshes its Undo and Redo items here.
}

void clearundo() {
  canundo = false;
  clearrings();
  // The main window refreshes its Undo and Redo items here.
}

void resetundostate() {
  for (Tring *r : {&undoring, &redoring}) {
    emptyring(*r);
    for (int i = 1; i <= ringslots; ++i) clearnodes(r->rec[i]);
  }
  canundo = false;
  pendingundo = false;
  lastcontour = lastpoint = 0;
  pendingcontour = pendingpoint = 0;
}
