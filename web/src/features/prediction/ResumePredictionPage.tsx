import { useState } from "react";
import { useSearchParams } from "react-router-dom";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Sparkles } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Label } from "@/components/ui/label";
import { Textarea } from "@/components/ui/textarea";
import { SimulatedProgress } from "@/components/SimulatedProgress";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { MarkdownContent } from "@/features/answers";
import { EmptyState, PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { useResumes } from "@/features/resumes";
import { useNavigate } from "@/router";
import { mergeClassNames as cn } from "@/lib/utils";
import { cutJobDescription, describePredictionError, questionNumber } from "./predictionModel";
import { usePredictResumeQuestions } from "./usePrediction";

interface ImmediateQuestion {
  question: string;
  answer: string;
}

function readImmediateQuestions(data: unknown): ImmediateQuestion[] | null {
  if (!Array.isArray(data)) return null;
  return data
    .filter((item): item is Record<string, unknown> => !!item && typeof item === "object")
    .map((item) => ({
      question: typeof item.question === "string" ? item.question.trim() : "",
      answer: typeof item.answer === "string" ? item.answer : "",
    }))
    .filter((item) => item.question !== "");
}

export function ResumePredictionPage() {
  const { t } = useTranslation();
  const { isAuthenticated } = useAuth();
  if (!isAuthenticated) {
    return (
      <PageContainer>
        <PageHeader title={t("resume.prediction.title")} />
        <SignInRequiredState />
      </PageContainer>
    );
  }
  return <SignedInResumePrediction />;
}

function SignedInResumePrediction() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const { resumes, isLoading, data: listReply } = useResumes();
  const [chosenId, setChosenId] = useState(params.get("resumeId") ?? "");
  const [jobDescription, setJobDescription] = useState("");
  const [result, setResult] = useState<ImmediateQuestions | null>(null);
  const resumeId = chosenId || (resumes[0] ? String(resumes[0].id) : "");
  const resume = resumes.find((r) => String(r.id) === resumeId);
  const predict = usePredictResumeQuestions(resumeId);

  if (listReply !== undefined && !isLoading && resumes.length === 0) {
    return (
      <PageContainer>
        <PageHeader title={t("resume.prediction.title")} />
        <EmptyState
          title={t("resume.prediction.needResume")}
          description={t("resume.empty.description")}
          action={<Button onClick={() => navigate("/resume/0")}>{t("resume.empty.createButton")}</Button>}
        />
      </PageContainer>
    );
  }

  const onStart = () => {
    if (!resumeId) return void toast.warning(t("resume.prediction.needResume"));
    setResult(null);
    predict.mutate(jobDescription, {
      onSuccess: (reply) => {
        const questions = readImmediateQuestions(reply.data);
        if (questions === null) return void toast.error(t("resume.prediction.invalidResponse"));
        if (questions.length === 0) return void toast.warning(t("resume.prediction.emptyWarning"));
        setResult({ resumeName: resume?.name ?? "", questions });
        toast.success(t("resume.prediction.success", { count: questions.length }));
      },
      onError: (error) => {
        const described = describePredictionError(error);
        toast.error("key" in described ? t(`resume.prediction.errors.${described.key}`) : described.message);
      },
    });
  };

  return (
    <PageContainer>
      <PageHeader title={t("resume.prediction.title")} />
      <section className={cn(pageCardClass, "mb-4 space-y-4 p-4")}>
        <div className="space-y-2">
          <Label htmlFor="resume-prediction-resume">{t("interfaceText.selectResume")}</Label>
          <select
            id="resume-prediction-resume"
            className="flex h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm"
            value={resumeId}
            disabled={isLoading || predict.isPending}
            onChange={(event) => {
              setChosenId(event.target.value);
              setResult(null);
            }}
          >
            {resumes.map((r) => (
              <option key={r.id} value={String(r.id)}>
                {r.name || t("interfaceText.untitledResume")}
              </option>
            ))}
          </select>
        </div>
        <div className="space-y-2">
          <Label htmlFor="resume-prediction-jd">{t("interfaceText.jobDescriptionLabel")}</Label>
          <Textarea
            id="resume-prediction-jd"
            rows={4}
            value={jobDescription}
            placeholder={t("interfaceText.jobDescriptionPlaceholder")}
            onChange={(event) => setJobDescription(cutJobDescription(event.target.value))}
          />
        </div>
        <Button className="w-full" onClick={onStart} disabled={predict.isPending}>
          <Sparkles className="h-4 w-4" />
          {t("resume.prediction.start")}
        </Button>
      </section>
      {predict.isPending && (
        <section className={cn(pageCardClass, "mb-4 space-y-3 p-4")}>
          <p className="font-medium">{t("resume.prediction.analyzingTitle")}</p>
          <p className="text-sm text-muted-foreground">{t("resume.prediction.analyzingDescription")}</p>
          <SimulatedProgress isActive={predict.isPending} />
        </section>
      )}
      {result && (
        <section className="space-y-3" data-testid="resume-prediction-result">
          <div>
            <h2 className="text-lg font-semibold">{t("resume.prediction.completeTitle")}</h2>
            <p className="text-sm text-muted-foreground">
              {result.resumeName} · {t("resume.prediction.resultCount", { count: result.questions.length })}
            </p>
          </div>
          {result.questions.map((q, index) => (
            <article key={index} className={cn(pageCardClass, "space-y-2 p-4")}>
              <p className="text-xs font-medium text-muted-foreground">
                {t("resume.prediction.questionLabel")} {questionNumber(index)}
              </p>
              <h3 className="font-semibold">{q.question}</h3>
              <MarkdownContent content={q.answer} className="text-sm" />
            </article>
          ))}
        </section>
      )}
    </PageContainer>
  );
}

interface ImmediateQuestions {
  resumeName: string;
  questions: ImmediateQuestion[];
}
