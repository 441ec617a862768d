// What the glyph view and its tools ask of the program around them: refreshing the menu states,
// the status bar's panels and the mouse cursor, the dialogs of the transform tools and of the
// view's commands, and the view's pop-up menus. The editor never reaches into the shell; it
// reports through the host the shell installs at start-up (tests install a recorder). Without a
// host the editor works on its own and these reports go nowhere.
#pragma once

#include <cstdint>

#include "editor/viewcommands.h"

// The cursor shapes the view asks for.
enum class Tviewcursor {
  normal,     // the default shape, at every press and release
  arrow,      // the mouse has left the drawn outline
  sizeall,    // the right button pans the view
  overpoint,  // the mouse is over the drawn outline, away from the points
};

class Teditorhost {
 public:
  virtual ~Teditorhost() = default;

  // The menu states: the Point and Contour items, the items that need a font, the View and
  // Glyph items, the Undo and Redo items.
  virtual void updatepointmenus() = 0;
  virtual void enablemenus() = 0;
  virtual void updateglyphmenus() = 0;
  virtual void updateundomenus() = 0;

  // The status bar: the read-out of a position or size (line: the line tool's form), the glyph
  // panel for glyph number n, and the time of the last paint in milliseconds.
  virtual void showreadout(std::int16_t x, std::int16_t y, bool line) = 0;
  virtual void showglyphstatus(std::int32_t n) = 0;
  virtual void showpainttime(std::int64_t milliseconds) = 0;

  virtual void setcursor(Tviewcursor cursor) = 0;

  // The dialog of a transform or stroke tool (12 Rotate, 13 Stretch, 14 Skew, 18 Stroke), run
  // modally over `transformparams` (editor/transforms.h) with the busy cursor; it sets the apply
  // flag only on OK.
  virtual void transformdialog(std::int32_t tool) = 0;

  // The view commands' dialogs, run modally over their exchange records (editor/viewcommands.h)
  // with the busy cursor: the node (mode 1) or point (mode 2) properties dialog by
  // pointdlgparams, which sets pointdlgresult; Move points, which sets the OK flag of
  // movedlgparams and movedlgwork; the alignment zone dialog over alignzonestate.
  virtual void pointdialog() = 0;
  virtual void movedialog() = 0;
  virtual void aligndialog() = 0;

  // The view's pop-up menus at the mouse pointer: the point pop-up (its items' states follow
  // updatepointmenus), and the zone pop-up with these items enabled.
  virtual void pointpopup() = 0;
  virtual void zonepopup(const Tzonemenu &items) = 0;

  // Kerning mode. The current glyph is changing away from glyph ID `left`: the kerning value
  // shown goes back into the pair shown when that pair is (left, partner).
  virtual void storekernvalue(std::uint16_t left) = 0;
  // The kerning view took the first pair of the glyph now loaded (kernrepaint is set): the
  // kerning window follows it and repaints.
  virtual void kernfollowed() = 0;
  // The kerning drag changed the value shown: the kerning window's value box shows it.
  virtual void kernvaluechanged() = 0;
};

// A host that ignores every report and answers every dialog with Cancel: the editor's own when
// no program is around it, and the base of hosts that attend to some reports only.
class Tquiethost : public Teditorhost {
 public:
  void updatepointmenus() override {}
  void enablemenus() override {}
  void updateglyphmenus() override {}
  void updateundomenus() override {}
  void showreadout(std::int16_t, std::int16_t, bool) override {}
  void showglyphstatus(std::int32_t) override {}
  void showpainttime(std::int64_t) override {}
  void setcursor(Tviewcursor) override {}
  // The apply flag stays clear: the tool changes nothing.
  void transformdialog(std::int32_t) override {}
  // The changed and OK flags stay clear; the zone edges read as cancelled.
  void pointdialog() override {}
  void movedialog() override {}
  void aligndialog() override { alignzonestate[1] = alignzonestate[2] = zonecancelled; }
  void pointpopup() override {}
  void zonepopup(const Tzonemenu &) override {}
  void storekernvalue(std::uint16_t) override {}
  void kernfollowed() override {}
  void kernvaluechanged() override {}
};

// The host the editor reports to; nullptr puts back the quiet one.
void seteditorhost(Teditorhost *host);
Teditorhost &editorhost();
