// Joins class lists for the kit's components; of two conflicting utility classes the later one wins.
import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/** Drops empty entries and lets a caller's classes override the component's own. */
export function mergeClasses(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
