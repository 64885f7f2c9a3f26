// The UI kit: presentational components every screen builds on.
export * from "./alert-dialog";
export * from "./badge";
export * from "./button";
export * from "./card";
export * from "./combobox";
export * from "./confirm-dialog";
export * from "./dialog";
export * from "./field";
export * from "./input";
export * from "./label";
export * from "./merge-classes";
export * from "./popover";
export * from "./select";
export * from "./skeleton";
export * from "./tabs";
export * from "./tooltip";
