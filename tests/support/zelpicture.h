// Pictures of the documentation: compares a freshly made picture with the
// committed one in docs/images within a tolerance, so a picture that no longer
// shows what its documented command makes fails a test on any machine (the
// renderer may differ in a few pixels, water moves with the clock) while
// byte-exact copies are never required.
#pragma once
#include <string>
#include <vector>

// How far a picture may stray from the committed one: pixels where a channel
// differs by more than `channel` count as differing, and at most `share` of
// all pixels may differ.
struct zelPictureTolerance {
  int channel;
  double share;
};
inline constexpr zelPictureTolerance kZelExactData = {2, 0.001};  // maps written by the core
inline constexpr zelPictureTolerance kZelDrawn = {24, 0.01};       // frames the GL tests draw
// Pictures the viewer takes of itself: its water moves with the clock, so the
// shores of two runs differ in up to 1 % of the pixels (3.75 % seen on a
// loaded machine); a stale picture differed in 11 % to 60 %.
inline constexpr zelPictureTolerance kZelScreenshot = {24, 0.06};

// Whether two w x h RGB pictures of `name` agree within `tol`; otherwise false
// with the share of differing pixels in *why.
bool zelPicturesAgree(const std::string& name, int w, int h, const std::vector<unsigned char>& committed,
                      const std::vector<unsigned char>& fresh, zelPictureTolerance tol, std::string* why);

// The committed picture docs/images/NAME.png.
std::string zelDocPicturePath(const std::string& name);

// Whether the w x h RGB picture `rgbTopDown` (first row the top one) matches
// the committed picture NAME within `tol`; otherwise false with the reason
// (missing file, size, share of differing pixels) in *why.
bool zelMatchesDocPicture(const std::string& name, int w, int h, const std::vector<unsigned char>& rgbTopDown,
                          zelPictureTolerance tol, std::string* why);

// The same for a picture file (PNG) just made by a run.
bool zelFileMatchesDocPicture(const std::string& name, const std::string& freshPng, zelPictureTolerance tol,
                              std::string* why);

// What to run when a picture or figure of the documentation is stale.
inline constexpr const char* kZelRemakeDocs =
    "; the documentation shows what an older program made: run tools/make_docs.sh and commit docs/";
