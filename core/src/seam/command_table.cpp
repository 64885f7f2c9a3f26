// Placeholder while the seam lands.
