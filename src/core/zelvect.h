// zelvect: 3-vectors of 32-bit floats passed by value.
// Every result component is rounded to float when stored; sums and products are
// formed in double precision first, square roots and arc cosines in double.
#pragma once

struct zelv3 {
  float x, y, z;
};

zelv3 vVect(float x, float y, float z);
zelv3 vNeg(zelv3 a);                   // flips the sign of each component (0 gives -0)
zelv3 vSub(zelv3 a, zelv3 b);
zelv3 vMult(zelv3 a, float p);
zelv3 vAdd(zelv3 a, zelv3 b);
zelv3 vAdd4(zelv3 a, zelv3 b, zelv3 c, zelv3 d);  // summed left to right, one rounding
zelv3 vCross(zelv3 a, zelv3 b);
float vInnerProd(zelv3 a, zelv3 b);
float vAngle(zelv3 a, zelv3 b);        // degrees 0..180; NaN for a zero vector
zelv3 vNormalize(zelv3 a);             // no zero-length test: NaN components then
float zelPointDist(zelv3 p, zelv3 q);
