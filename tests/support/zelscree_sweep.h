// The scree (thermal erosion) iteration in its one-sweep form: every vertex in
// turn, row by row, adds what it sends to its receivers' running sums. It is
// the form the erosion module had before its rows ran on the worker pool, kept
// here as the reference whose heights the pooled form must give byte for
// byte (the tests and the scree benchmark compare them). Same settings, same
// stopping rules; no progress lines.
#pragma once

// Runs up to `iterations` iterations on terrain; returns those that moved
// material, and in *moved the height moved, summed in sweep order.
int zelScreeSweepReference(int iterations, double* moved);
