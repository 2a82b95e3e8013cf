// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric array helpers the console's views rely on.
#pragma once

// Copies n doubles from input to output shifted by shifts places: a positive
// shift moves element k to k + shifts, a negative one to k + shifts (towards
// the start). Places left empty become 0. input and output may be the same
// array, or overlap. Returns 0, or -1 without arrays or with n < 0.
int Shift(const double* input, int n, int shifts, double* output);
