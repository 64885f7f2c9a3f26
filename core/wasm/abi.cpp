// The C ABI the page calls; placeholder while the seam lands.
