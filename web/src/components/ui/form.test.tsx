import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useForm } from "react-hook-form";
import { describe, expect, it, vi } from "vitest";
import { Input } from "./input";
import { Form, FormControl, FormDescription, FormField, FormItem, FormLabel, FormMessage } from "./form";

function CompanyForm() {
  const form = useForm({ defaultValues: { company: "" } });
  return (
    <Form {...form}>
      <form onSubmit={form.handleSubmit(() => {})}>
        <FormField
          control={form.control}
          name="company"
          rules={{ required: "Company is required" }}
          render={({ field }) => (
            <FormItem>
              <FormLabel>Company</FormLabel>
              <FormControl>
                <Input {...field} />
              </FormControl>
              <FormDescription>Shown on the record</FormDescription>
              <FormMessage />
            </FormItem>
          )}
        />
        <button type="submit">Save</button>
      </form>
    </Form>
  );
}

describe("Form", () => {
  it("links label, description and error message to the control", async () => {
    render(<CompanyForm />);
    const input = screen.getByLabelText("Company");
    const description = screen.getByText("Shown on the record");
    expect(input).toHaveAttribute("aria-invalid", "false");
    expect(input.getAttribute("aria-describedby")).toBe(description.id);

    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    const message = await screen.findByText("Company is required");
    await waitFor(() => expect(input).toHaveAttribute("aria-invalid", "true"));
    expect(input.getAttribute("aria-describedby")?.split(" ")).toEqual([description.id, message.id]);
    expect(screen.getByText("Company")).toHaveClass("text-destructive");
  });

  it("refuses a form part outside a field", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Stray() {
      const form = useForm();
      return (
        <Form {...form}>
          <FormLabel>Stray</FormLabel>
        </Form>
      );
    }
    expect(() => render(<Stray />)).toThrow("useFormField should be used within <FormField>");
  });
});
