// The schema validator parses objects without compiling code, which the page's policy forbids.
import { expect, it, vi } from "vitest";
import { z } from "../src/platform/schema";

it("never builds a function from text while parsing objects", () => {
  const compile = vi.spyOn(globalThis, "Function");
  const schema = z.object({
    name: z.string(),
    shares: z.number().int(),
    tags: z.array(z.string()),
  });

  expect(schema.parse({ name: "AAPL", shares: 3, tags: ["US"], extra: 1 })).toEqual({
    name: "AAPL",
    shares: 3,
    tags: ["US"],
  });
  expect(schema.safeParse({ name: "AAPL", shares: 1.5, tags: [] }).success).toBe(false);
  expect(compile).not.toHaveBeenCalled();
});
