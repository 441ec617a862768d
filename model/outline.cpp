#include "model/outline.h"

Tnodes outline;
Tnodes lastoutline;
Tnodes clipoutline;
Tnodes pendingoutline;
Tnodes kernoutline;
Tnodes mapoutline;
Tempglyph glyphbuf;
Tempglyph kernglyphbuf;
Tempglyph mapglyphbuf;

void clearcontours(Tnodes &rec) {
  rec.ncontours = 0;
  rec.npoints = 0;
  rec.cstart.clear();
  rec.ccount.clear();
  rec.cword.clear();
  rec.pt.clear();
  rec.pt2.clear();
  rec.pt3.clear();
  rec.pt4.clear();
  rec.pflag.clear();
  rec.phint.clear();
}

void clearnodes(Tnodes &rec) {
  clearcontours(rec);
  rec.ncomponents = 0;
  rec.comp.clear();
  rec.compflag.clear();
  rec.originx = 0;
  rec.advancex = 0;
  rec.modified = false;
  zerobytes(rec.bounds);
  rec.pscurves = false;
}

void copynodes(Tnodes &dst, const Tnodes &src) {
  if (&dst == &src) return;
  dst.ncontours = src.ncontours;
  dst.ncomponents = src.ncomponents;
  dst.npoints = src.npoints;
  dst.cstart.copyfrom(src.cstart);
  dst.ccount.copyfrom(src.ccount);
  dst.pt.copyfrom(src.pt);
  dst.pt2.copyfrom(src.pt2);
  dst.pt3.copyfrom(src.pt3);
  dst.pt4.copyfrom(src.pt4);
  dst.pflag.copyfrom(src.pflag);
  dst.phint.copyfrom(src.phint);
  dst.cword.copyfrom(src.cword);
  dst.comp.copyfrom(src.comp);
  dst.compflag.copyfrom(src.compflag);
  dst.originx = src.originx;
  dst.advancex = src.advancex;
  dst.modified = src.modified;
  dst.bounds = src.bounds;
  dst.pscurves = src.pscurves;
}

void resetoutlinestate() {
  for (Tnodes *r : {&outline, &lastoutline, &clipoutline, &pendingoutline, &kernoutline, &mapoutline})
    clearnodes(*r);
  zerobytes(glyphbuf);
  zerobytes(kernglyphbuf);
  zerobytes(mapglyphbuf);
}
