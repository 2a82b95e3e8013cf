// SPDX-License-Identifier: GPL-3.0-or-later
// The translation unit that compiles the tests' shared precompiled header.
