#pragma once
// Picks the share of the window the 3D world is drawn at from how long the
// frames take, for renderers whose cost grows with the pixels shaded. The
// scale falls quickly while frames run over a comfortable part of the frame
// budget and climbs back slowly once they are well under it; between the
// two it stays put, so the picture does not pump. Single long frames (a
// scene load, a first draw) are clipped before they count, so one hitch
// does not blur the next second of play.

namespace sy::render {

class DynamicResolution {
 public:
  struct Tuning {
    double budgetMs = 1000.0 / 60.0;
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.05f;
    double dropAbove = 0.72;  // of the budget, smoothed
    double raiseBelow = 0.5;
    int framesBetweenDrops = 8;
    int framesBetweenRaises = 45;
  };

  DynamicResolution() = default;
  explicit DynamicResolution(const Tuning& t) : tuning_(t), scale_(t.maxScale) {}

  // One frame's time in; the scale for the next frame out.
  float update(double frameMs);
  float scale() const { return scale_; }
  double smoothedMs() const { return smoothed_; }
  void reset(float scale);

 private:
  Tuning tuning_;
  float scale_ = 1.0f;
  double smoothed_ = -1;
  int sinceChange_ = 0;
};

}  // namespace sy::render
